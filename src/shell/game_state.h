#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace thornwallowtrail {

// A map that keeps its keys in the order they were first added; saved games
// are written in that order. Setting an existing key keeps its place.
template <class Value>
class OrderedMap {
public:
    using Entry = std::pair<std::string, Value>;

    const Value* find(std::string_view key) const {
        auto it = std::find_if(entries_.begin(), entries_.end(),
                               [key](const Entry& e) { return e.first == key; });
        return it == entries_.end() ? nullptr : &it->second;
    }
    Value* find(std::string_view key) { return const_cast<Value*>(std::as_const(*this).find(key)); }
    void set(std::string_view key, Value value) {
        if (Value* existing = find(key)) {
            *existing = std::move(value);
        } else {
            entries_.emplace_back(std::string(key), std::move(value));
        }
    }

    bool empty() const { return entries_.empty(); }
    std::size_t size() const { return entries_.size(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

    friend bool operator==(const OrderedMap&, const OrderedMap&) = default;

private:
    std::vector<Entry> entries_;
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
