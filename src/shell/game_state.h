#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace thornwallowtrail {

// A map that keeps its keys in the order they were first added; saved games
// are written in that order. Setting an existing key keeps its place. A key
// is found through a tree beside the list, not by walking the list: a saved
// game may hold tens of thousands of keys.
template <class Value>
class OrderedMap {
public:
    using Entry = std::pair<std::string, Value>;

    const Value* find(std::string_view key) const {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    Value* find(std::string_view key) { return const_cast<Value*>(std::as_const(*this).find(key)); }
    void set(std::string_view key, Value value) {
        auto at = index_.lower_bound(key);
        if (at != index_.end() && at->first == key) {
            entries_[at->second].second = std::move(value);
            return;
        }
        index_.emplace_hint(at, std::string(key), entries_.size());
        entries_.emplace_back(std::string(key), std::move(value));
    }

    // The same keys in the same order, each value turned by turn(key, value);
    // the keys and their index move over rather than being built again.
    template <class Turn>
    auto transformed(Turn turn) && {
        using Turned = std::invoke_result_t<Turn, const std::string&, const Value&>;
        OrderedMap<Turned> turned;
        turned.entries_.reserve(entries_.size());
        for (auto& [key, value] : entries_) {
            Turned result = turn(std::as_const(key), std::as_const(value));
            turned.entries_.emplace_back(std::move(key), std::move(result));
        }
        turned.index_ = std::move(index_);
        // A moved-from tree is only said to be valid: emptied with the list,
        // no stale place is left to find.
        index_.clear();
        entries_.clear();
        return turned;
    }

    bool empty() const { return entries_.empty(); }
    std::size_t size() const { return entries_.size(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

    // The index follows from the entries.
    friend bool operator==(const OrderedMap& a, const OrderedMap& b) {
        return a.entries_ == b.entries_;
    }

private:
    template <class>
    friend class OrderedMap;

    std::vector<Entry> entries_;
    std::map<std::string, std::size_t, std::less<>> index_;  // key to its place in entries_
};

// A story flag: a truth value, except "giant_humour", a whole number.
using FlagValue = std::variant<bool, std::int64_t>;

// The one record of a game. Whole numbers are held in 64 bits so that
// arithmetic on any value a saved game may hold cannot overflow.
struct GameState {
    std::int64_t score = 0;
    OrderedMap<bool> score_elements;
    std::int64_t life = 10;
    OrderedMap<bool> items;
    OrderedMap<FlagValue> game_status;
    std::optional<std::string> current_class;

    // The top-level members in the record's own order, including members this
    // game does not know, which a loaded game keeps and writes back.
    std::vector<std::string> member_order{"score", "score_elements", "life", "items",
                                          "game_status"};
    // Unknown members, each held as its value's text in the saved-game form.
    OrderedMap<std::string> unknown_members;

    // Adds "current_class" at the end the first time; later it keeps its place.
    void set_current_class(std::string_view class_name);

    friend bool operator==(const GameState&, const GameState&) = default;
};

}  // namespace thornwallowtrail
