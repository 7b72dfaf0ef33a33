#include "shell/ordered_map.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace thornwallowtrail::test {
namespace {

using Entries = std::vector<std::pair<std::string, int>>;

// What the map must hold: each key once, in the place it was first given,
// with the value it was given last.
Entries first_place_last_value(const Entries& given) {
    Entries expected;
    std::map<std::string, std::size_t> place;
    for (const auto& [key, value] : given) {
        auto [at, added] = place.try_emplace(key, expected.size());
        if (added) {
            expected.emplace_back(key, value);
        } else {
            expected[at->second].second = value;
        }
    }
    return expected;
}

Entries concat(Entries a, const Entries& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Entries entries_of(const OrderedMap<int>& map) {
    return Entries(map.begin(), map.end());
}

// Keys that an index by their first eight bytes must still tell apart and
// order as strings: the same first eight bytes, zero bytes against a
// shorter key, bytes above 0x7F, the empty key.
const std::vector<std::string> kAwkwardKeys = {
    "",
    std::string("a\0", 2),
    "a",
    std::string("a\0\0", 3),
    "abcdefgh",
    "abcdefgh0",
    "abcdefgh",
    "abcdefgh\x01",
    "abcdefgi",
    "\xff",
    "\x7f",
    "\xc3\xa9",
    "abcdefgh0",
    "zzzzzzzzzzzzzzzzzzzzzzzz",
    "zzzzzzzzzzzzzzzzzzzzzzzy",
    std::string("a\0", 2),
};

// A fixed mix of those keys and short random ones, with repeats; with a
// `stem`, every key starts with it, so that many keys are alike in their
// first eight bytes and in the eight after.
Entries mixed_entries(std::uint32_t seed, std::size_t count, const std::string& stem = "") {
    Entries given;
    for (std::size_t i = 0; i < count; ++i) {
        seed = seed * 1664525u + 1013904223u;
        std::string key;
        if (seed % 3 == 0) {
            key = kAwkwardKeys[(seed >> 8) % kAwkwardKeys.size()];
        } else {
            for (std::uint32_t length = (seed >> 4) % 11, k = 0; k < length; ++k)
                key += "ab\0\xff"[(seed >> (8 + 2 * (k % 12))) % 4];
        }
        given.emplace_back(stem + key, static_cast<int>(i));
    }
    return given;
}

TEST(OrderedMap, BuiltAtOnceOrKeyByKeyHoldsEachKeyInItsFirstPlaceWithItsLastValue) {
    for (std::uint32_t seed : {1u, 2u, 3u, 77u}) {
        const Entries given =
            concat(mixed_entries(seed, 400), mixed_entries(seed, 400, "sixteen bytes ab"));
        const Entries expected = first_place_last_value(given);
        OrderedMap<int> one_by_one;
        for (const auto& [key, value] : given) one_by_one.set(key, value);
        const OrderedMap<int> at_once{Entries(given)};
        EXPECT_EQ(entries_of(at_once), expected) << "seed " << seed;
        EXPECT_EQ(entries_of(one_by_one), expected) << "seed " << seed;
        for (const auto& [key, value] : expected) {
            ASSERT_NE(at_once.find(key), nullptr) << "seed " << seed;
            EXPECT_EQ(*at_once.find(key), value);
            ASSERT_NE(one_by_one.find(key), nullptr);
            EXPECT_EQ(*one_by_one.find(key), value);
        }
    }
}

TEST(OrderedMap, FindsNoKeyItWasNotGivenAndKeepsSettingAfterABuild) {
    OrderedMap<int> map{Entries{{"abcdefgh0", 1}, {"a", 2}, {std::string("a\0", 2), 3}}};
    for (const std::string& absent :
         std::vector<std::string>{"", "abcdefgh", "abcdefgh1", "b", std::string("a\0\0", 3)})
        EXPECT_EQ(map.find(absent), nullptr) << absent;
    map.set("abcdefgh", 4);
    map.set("a", 5);
    EXPECT_THAT(
        entries_of(map),
        ::testing::ElementsAre(std::pair<std::string, int>{"abcdefgh0", 1}, std::pair{"a", 5},
                               std::pair{std::string("a\0", 2), 3}, std::pair{"abcdefgh", 4}));
    const OrderedMap<int> turned =
        std::move(map).transformed([](const std::string&, int value) { return value * 10; });
    ASSERT_NE(turned.find("abcdefgh"), nullptr);
    EXPECT_EQ(*turned.find("abcdefgh"), 40);
    EXPECT_TRUE(map.empty());
    EXPECT_EQ(map.find("a"), nullptr);
}

}  // namespace
}  // namespace thornwallowtrail::test
