#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

// The index of an ordered map's keys, built at once from a list of keys by
// radix sorts, in time in proportion to the keys' bytes whatever they are,
// so that no shape of keys a saved game may hold makes its reading slow.

namespace thornwallowtrail {

namespace index {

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

// A map's index built from its keys as given, a repeated key in the place it
// first has: the slots of the distinct keys, each with its new place, and for
// each new place the places of its key's first and last mention. Apart from
// the maps, so that each kind of map does not carry a copy of the sorts.
struct Built {
    std::vector<Slot> index;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> first_and_last;
};
Built build(const std::vector<std::string_view>& keys);

}  // namespace index

}  // namespace thornwallowtrail
