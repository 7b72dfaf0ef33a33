/*
 * Checks that the list of scene names and the function that builds scenes from them agree: a
 * listed name gives a scene reporting that name, and a name off the list gives null.
 */
#include "saves/restorable_scenes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "support/session.h"

namespace thornwallowtrail::test {
namespace {

TEST(RestorableScenes, EveryNameBuildsASceneOfThatNameOnTheRecordGiven) {
    Session s;
    std::set<std::string_view> seen;
    for (std::string_view name : restorable_scene_names()) {
        EXPECT_TRUE(seen.insert(name).second) << name << " is listed twice";
        NextScene scene = get_class_from_class_name(name, s.state, s.io);
        ASSERT_NE(scene, nullptr) << name;
        EXPECT_EQ(scene->class_name(), name);
        // Compares the pointers, so the scene must work on the very record it was handed, not on
        // an equal copy.
        EXPECT_EQ(scene->shared_state(), s.state) << name;
    }
    EXPECT_TRUE(seen.contains("InitialScene"));
    EXPECT_TRUE(seen.contains("InTree"));
}

TEST(RestorableScenes, NamesOffTheListBuildNothing) {
    Session s;
    for (std::string_view name : {"BaseScene", "MazeScene", "", "initialscene", "InTree "}) {
        EXPECT_EQ(get_class_from_class_name(name, s.state, s.io), nullptr) << name;
    }
}

}  // namespace
}  // namespace thornwallowtrail::test
