#include "shell/key_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace thornwallowtrail::test {
namespace {

using namespace std::string_literals;

// The index checked against what a comparison of strings gives: the
// distinct keys in the order they first came, each with its first and last
// place, and the index in the keys' order as strings.
void expect_built_as_strings_sort(const std::vector<std::string>& given) {
    const std::vector<std::string_view> keys(given.begin(), given.end());
    const index::Built built = index::build(keys);

    std::vector<std::string> distinct;
    std::map<std::string, std::pair<std::uint32_t, std::uint32_t>> places;
    for (std::uint32_t place = 0; place < given.size(); ++place) {
        auto [at, added] = places.try_emplace(given[place], place, place);
        if (added)
            distinct.push_back(given[place]);
        else
            at->second.second = place;
    }
    ASSERT_EQ(built.first_and_last.size(), distinct.size());
    for (std::size_t place = 0; place < distinct.size(); ++place)
        EXPECT_EQ(built.first_and_last[place], places.at(distinct[place])) << distinct[place];

    std::vector<std::string> sorted = distinct;
    std::sort(sorted.begin(), sorted.end());
    ASSERT_EQ(built.index.size(), sorted.size());
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        const index::Slot& slot = built.index[i];
        EXPECT_EQ(distinct.at(slot.place), sorted[i]) << "at " << i;
        EXPECT_EQ(slot.prefix, index::prefix_of(sorted[i]));
    }
}

TEST(KeyIndex, OrdersKeysAsStringsAndKeepsEachKeysFirstAndLastPlace) {
    const std::vector<std::vector<std::string>> cases{
        {},
        {"only"},
        {"pear", "apple", "fig", "banana"},
        // Repeated keys: first place, last mention.
        {"b", "a", "b", "c", "a", "b"},
        // Alike in their first eight bytes, apart after them, over two rounds.
        {"abcdefghZ", "abcdefghA", "abcdefgh", "abcdefghAbcdefghB", "abcdefghAbcdefghA"},
        // The zero bytes that pad a short key look like a longer key's own.
        {"ab\0"s, "ab", "ab\0\0"s, "ab\0c"s, "a"},
        // Bytes above 127 sort after the letters, as unsigned bytes.
        {"\xc3\xa9t\xc3\xa9", "ete", "\xff", "z"},
    };
    for (const std::vector<std::string>& keys : cases) expect_built_as_strings_sort(keys);
}

TEST(KeyIndex, SortsManyKeysThatShareTheirFirstBytes) {
    // Enough keys for the radix passes rather than the insertion sort of a
    // few, alike in their first sixteen bytes, given in no order.
    std::vector<std::string> keys;
    for (int i = 0; i < 600; ++i)
        keys.push_back("member_of_a_game" + std::to_string((i * 7919) % 600));
    keys.push_back("member_of_a_game17");
    expect_built_as_strings_sort(keys);
}

}  // namespace
}  // namespace thornwallowtrail::test
