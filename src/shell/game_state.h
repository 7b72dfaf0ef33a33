#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace thornwallowtrail {

namespace ordered_map_index {

// A key's place in a map's entries, with its first eight bytes as one number,
// so that most comparisons read no key: the index is in the order of that
// number, then of the key.
struct Slot {
    std::uint64_t prefix;
    std::uint32_t place;
};

inline std::uint64_t prefix_of(std::string_view key) {
    std::uint64_t prefix = 0;
    for (std::size_t i = 0; i < 8; ++i) {
        prefix <<= 8;
        if (i < key.size())
            prefix |= static_cast<unsigned char>(key[i]);
    }
    return prefix;
}

// Sorted by prefix alone, a slot's place deciding among equal prefixes.
void sort_by_prefix(std::vector<Slot>& slots);

}  // namespace ordered_map_index

// A map that keeps its keys in the order they were first added; saved games
// are written in that order. Setting an existing key keeps its place. A key
// is found by a binary search of an index sorted by key, not by walking the
// list: a saved game may hold tens of thousands of keys. The index holds no
// pointers, so a copy (a move kept to take back) is two flat vectors.
template <class Value>
class OrderedMap {
public:
    using Entry = std::pair<std::string, Value>;

    OrderedMap() = default;

    // The entries in their order, a repeated key in the place it first has
    // with the value it has last, as a parser keeps a repeated name. One sort
    // instead of a search for each key, so that no choice of keys in a
    // hostile file costs more than n log n.
    explicit OrderedMap(std::vector<Entry> entries);

    const Value* find(std::string_view key) const {
        auto at = lower_bound(key);
        return at != index_.end() && key_of(*at) == key ? &entries_[at->place].second : nullptr;
    }
    Value* find(std::string_view key) { return const_cast<Value*>(std::as_const(*this).find(key)); }
    void set(std::string_view key, Value value) {
        auto at = lower_bound(key);
        if (at != index_.end() && key_of(*at) == key) {
            entries_[at->place].second = std::move(value);
            return;
        }
        index_.insert(at, Slot{prefix_of(key), static_cast<std::uint32_t>(entries_.size())});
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
        // Emptied with the list, so that no stale place is left to find.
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

    using Slot = ordered_map_index::Slot;
    static constexpr auto prefix_of = ordered_map_index::prefix_of;

    std::string_view key_of(const Slot& slot) const { return entries_[slot.place].first; }
    bool less(const Slot& slot, std::uint64_t prefix, std::string_view key) const {
        return slot.prefix != prefix ? slot.prefix < prefix : key_of(slot) < key;
    }
    auto lower_bound(std::string_view key) const {
        const std::uint64_t prefix = prefix_of(key);
        return std::partition_point(index_.begin(), index_.end(),
                                    [&](const Slot& slot) { return less(slot, prefix, key); });
    }

    std::vector<Entry> entries_;
    std::vector<Slot> index_;  // sorted by key, one slot for each entry
};

template <class Value>
OrderedMap<Value>::OrderedMap(std::vector<Entry> entries) {
    std::vector<Slot> slots;
    slots.reserve(entries.size());
    for (std::size_t place = 0; place < entries.size(); ++place)
        slots.push_back(Slot{prefix_of(entries[place].first), static_cast<std::uint32_t>(place)});
    auto key = [&entries](const Slot& slot) -> std::string_view {
        return entries[slot.place].first;
    };
    // A repeated key's slots end up side by side, in the order of their places.
    ordered_map_index::sort_by_prefix(slots);
    for (auto run = slots.begin(); run != slots.end();) {
        const auto next = std::find_if(
            run, slots.end(), [&](const Slot& slot) { return slot.prefix != run->prefix; });
        // Stable, as the radix sort was: equal keys stay in place order.
        if (next - run > 1)
            std::stable_sort(run, next,
                             [&](const Slot& a, const Slot& b) { return key(a) < key(b); });
        run = next;
    }
    std::vector<bool> kept(entries.size(), false);
    std::vector<Slot> firsts;
    for (std::size_t run = 0; run < slots.size();) {
        std::size_t next = run + 1;
        while (next < slots.size() && slots[next].prefix == slots[run].prefix &&
               key(slots[next]) == key(slots[run]))
            ++next;
        if (next - run > 1)
            entries[slots[run].place].second = std::move(entries[slots[next - 1].place].second);
        kept[slots[run].place] = true;
        firsts.push_back(slots[run]);
        run = next;
    }
    // The entries kept close up in their order; the index follows their places.
    std::vector<std::uint32_t> moved_to(entries.size());
    entries_.reserve(firsts.size());
    for (std::size_t place = 0; place < entries.size(); ++place) {
        if (!kept[place])
            continue;
        moved_to[place] = static_cast<std::uint32_t>(entries_.size());
        entries_.push_back(std::move(entries[place]));
    }
    for (Slot& slot : firsts) slot.place = moved_to[slot.place];
    index_ = std::move(firsts);
}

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
