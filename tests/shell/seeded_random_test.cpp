#include "shell/seeded_random.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace thornwallowtrail {
namespace {

// The published SplitMix64 outputs for seed 0: a build whose arithmetic
// differs would play a different game from the same seed.
TEST(SeededRandom, FollowsTheReferenceSequence) {
    SeededRandom random(0);
    EXPECT_EQ(random.next(), 0xe220a8397b1dcdafULL);
    EXPECT_EQ(random.next(), 0x6e789e6aa1b965f4ULL);
    EXPECT_EQ(random.next(), 0x06c45d188009454fULL);
}

// Pinned draws for one seed, as the game asks for them: these are what a
// recorded game replays, so they must never change.
TEST(SeededRandom, DrawsForASeedNeverChange) {
    SeededRandom random(7);
    std::vector<int> draws;
    for (int i = 0; i < 12; ++i) draws.push_back(random.between(1, 10));
    EXPECT_EQ(draws, (std::vector<int>{8, 5, 7, 4, 5, 6, 9, 3, 6, 6, 4, 7}));
}

TEST(SeededRandom, StaysInRangeAndReachesEveryValue) {
    SeededRandom random(42);
    for (auto [low, high] : {std::pair{1, 4}, {1, 100}, {-3, 3}, {5, 5}}) {
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            const int draw = random.between(low, high);
            ASSERT_GE(draw, low);
            ASSERT_LE(draw, high);
            seen.insert(draw);
        }
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(high - low + 1)) << low << ".." << high;
    }
}

}  // namespace
}  // namespace thornwallowtrail
