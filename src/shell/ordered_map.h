#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "shell/key_index.h"

namespace thornwallowtrail {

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
    // with the value it has last, as a parser keeps a repeated name. Indexed
    // at once, in time in proportion to the keys' bytes whatever they are,
    // where adding them one by one would move the index at each new key.
    explicit OrderedMap(std::vector<Entry> entries);

    const Value* find(std::string_view key) const {
        auto at = lower_bound(key);
        return at != index_.end() && key_of(*at) == key ? &entries_[at->place].second : nullptr;
    }
    Value* find(std::string_view key) { return const_cast<Value*>(std::as_const(*this).find(key)); }
    // A new key moves the slots after its own: cheap for the few keys a game
    // adds as it goes.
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

    // The entries whose key keep(key) holds to, in the same order, each value
    // turned by turn(key, value); the index is narrowed in one pass, not
    // built again.
    template <class Keep, class Turn>
    auto transformed_where(Keep keep, Turn turn) && {
        using Turned = std::invoke_result_t<Turn, const std::string&, const Value&>;
        constexpr std::uint32_t kDropped = UINT32_MAX;
        std::vector<std::uint32_t> new_place(entries_.size(), kDropped);
        OrderedMap<Turned> turned;
        turned.entries_.reserve(entries_.size());
        for (std::size_t place = 0; place < entries_.size(); ++place) {
            auto& [key, value] = entries_[place];
            if (!keep(std::as_const(key)))
                continue;
            Turned result = turn(std::as_const(key), std::as_const(value));
            new_place[place] = static_cast<std::uint32_t>(turned.entries_.size());
            turned.entries_.emplace_back(std::move(key), std::move(result));
        }
        // Closed up in place, as no slot moves ahead of where it was.
        std::size_t kept = 0;
        for (const Slot& slot : index_) {
            if (new_place[slot.place] != kDropped)
                index_[kept++] = Slot{slot.prefix, new_place[slot.place]};
        }
        index_.resize(kept);
        turned.index_ = std::move(index_);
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

    using Slot = index::Slot;
    static constexpr auto prefix_of = index::prefix_of;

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
    std::vector<std::string_view> keys;
    keys.reserve(entries.size());
    for (const Entry& entry : entries) keys.push_back(entry.first);
    index::Built built = index::build(keys);
    // Closed up in place: a key's first and last places are never before the
    // place it moves to, nor moved from before.
    for (std::size_t place = 0; place < built.first_and_last.size(); ++place) {
        const auto [first, last] = built.first_and_last[place];
        if (first != place)
            entries[place].first = std::move(entries[first].first);
        if (last != place)
            entries[place].second = std::move(entries[last].second);
    }
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(built.first_and_last.size()),
                  entries.end());
    entries_ = std::move(entries);
    index_ = std::move(built.index);
}

}  // namespace thornwallowtrail
