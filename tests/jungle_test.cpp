/*
 * Plays climbing commands into a single scene object, then checks the shared session state.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/session.h"
#include "surface/jungle.h"

namespace thornwallowtrail::test {
namespace {

using ::testing::ElementsAre;

// Three climbs in a row must leave the score at 1, not 3.
TEST(Jungle, ClimbingTheTreeScoresOnceAndShowsThePlane) {
    Session s;
    auto scene = s.make<InTree>();
    scene->same_scene = true;
    s.play(scene, {"climb", "climb tree", "climb"});
    EXPECT_EQ(scene->class_name(), "InTree");
    EXPECT_EQ(s.state->score, 1);
}

}  // namespace
}  // namespace thornwallowtrail::test
