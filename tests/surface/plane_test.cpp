/*
 * Checks the wrecked plane and the crossroads outside it. Tests of a whole visit use play and
 * compare the full output, while tests of a single line use act, which returns the next scene
 * without describing it, or null if the player stays. Table rows get their own session, so flags
 * and items do not carry over between them. The last test turns saved scene names back into
 * scenes.
 */
#include "surface/plane.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "saves/restorable_scenes.h"
#include "shell/pictures.h"
#include "support/lines.h"
#include "support/session.h"
#include "surface/pictures.h"

namespace thornwallowtrail::test {
namespace {

using ::testing::ElementsAreArray;

const Lines crash = concat({{""}, drawn(pictures::crash), {""}});
const Lines seat = concat({{""}, drawn(pictures::seat), {""}});
const std::string wreck_1 =
    "Standard passenger plane, with a standard huge hole through the engine. It will never fly "
    "again.";
const std::string wreck_2 = "The only things left unbroken are the seat and the roof.";
const std::string stan_on_floor = "The co-pilot Stan is dead on the floor.";
const std::string stan_looks =
    "Stan lies heroically in a slump on the floor. You only hope that you can be as brave as him.";
const std::string burial =
    "A noble thing to do. You bury Stan in the jungle and return to your plane";
const std::string found_parachute = "You look under the seat and find a parachute!";

// Only the opening text varies, because having left the maze changes that part of the description
// and nothing else.
Lines crossroads(const Lines& opening) {
    return concat({{std::string(kClear)},
                   opening,
                   {""},
                   drawn(pictures::crossroads),
                   {"", "Directions:", "1: Forest", "2: Plane", "3: Mountains", "4: Cliff", ""}});
}

TEST(Plane, DescribesItselfWithTheCrashPictureWithoutClearing) {
    Session s;
    auto scene = s.make<Plane>();
    // The scene is not marked as already shown, so it describes itself once on arrival and once
    // for "look". Neither copy starts with kClear.
    s.play(scene, {"look"});
    EXPECT_THAT(s.output(), ElementsAreArray(concat({crash, crash})));
}

TEST(Plane, StanIsMournedAndBuriedOnce) {
    Session s;
    auto scene = s.make<Plane>();
    scene->same_scene = true;
    // Matching depends on case, so "Bury Stan" is refused. The two burials that follow print the
    // same text, but the 3 points come once. Afterwards "look plane" loses its third line about
    // Stan on the floor, while looking at Stan himself gives the same answer as before.
    s.play(scene, {"look plane", "look seat", "look co-pilot", "search stan and bury stan",
                   "Bury Stan", "bury stan", "bury co-pilot", "look plane", "look stan", "hint"});
    EXPECT_THAT(s.output(),
                ElementsAreArray(Lines{
                    wreck_1, wreck_2, stan_on_floor,
                    "Its a normal plane seat. Strange its not also broken", stan_looks,
                    // The search is refused before the burial in the same line is seen.
                    "You would never violate the memory of your friend by searching him!",
                    "You cant do that", burial, "Congrats! Your score is now: 3", burial, wreck_1,
                    wreck_2, stan_looks, "There might be something useful in this cockpit..."}));
    EXPECT_EQ(s.state->score, 3);
    // The burial is remembered under a key that contains a space, the same words as the command.
    EXPECT_TRUE(scene->is_set("bury stan"));
}

TEST(Plane, TheParachuteUnderTheSeatScoresOnlyTheFirstFind) {
    Session s;
    auto scene = s.make<Plane>();
    scene->same_scene = true;
    // What counts is whether the parachute is held, not whether it was ever found. While it is
    // held nothing is left under the seat; after the drop it is found again, with the picture but
    // without the 2 points.
    s.play(scene, {"look under seat", "look under seat", "drop parachute", "look under seat"});
    EXPECT_THAT(
        s.output(),
        ElementsAreArray(concat({{std::string(kClear), found_parachute},
                                 seat,
                                 {"Congrats! Your score is now: 2"},
                                 {std::string(kClear), "Nothing interesting left under the seat"},
                                 {"You drop the parachute: "},
                                 {std::string(kClear), found_parachute},
                                 seat})));
    EXPECT_EQ(s.state->score, 2);
    EXPECT_TRUE(scene->have("parachute"));
}

TEST(Plane, OnlyLinesAboutExitingOrLeavingLeaveThePlane) {
    struct Case {
        std::string line;
        bool leaves;
    };
    // "leave" works at the end of a longer line too, but "exit" has to be followed directly by
    // "plan" or "plane", so "exit the plane" is refused. A capital first letter is refused as
    // well.
    for (const Case& c :
         {Case{"exit plane", true}, Case{"exit plan", true}, Case{"leave plane", true},
          Case{"leave", true}, Case{"I want to leave", true}, Case{"Exit plane", false},
          Case{"exit the plane", false}, Case{"Leave", false}}) {
        SCOPED_TRACE(c.line);
        Session s;
        auto scene = s.make<Plane>();
        NextScene next = s.act(*scene, c.line);
        if (c.leaves) {
            ASSERT_NE(next, nullptr);
            EXPECT_EQ(next->class_name(), "LeavePlane");
            // act hands over the next scene without entering it, so no crossroads text may appear
            // yet.
            EXPECT_TRUE(s.output().empty());
        } else {
            EXPECT_EQ(next, nullptr);
            EXPECT_THAT(s.output(), ElementsAreArray(Lines{"You cant do that"}));
        }
    }
}

TEST(Crossroads, OpensWithTheMazeExitOnceTheMazeIsLeft) {
    struct Case {
        bool out_maze;
        Lines opening;
    };
    for (const Case& c :
         {Case{false,
               {"It is beautiful out here, and you could enjoy it if you werent lost, tired and "
                "starving"}},
          Case{true,
               {"You made it out of the maze!!! Well done!!! A flood of fresh air and light "
                "fills you with joy!",
                "You have come out of a tunnel in the ground that you didn\"t notice before and "
                "find yourself back at the mountains."}}}) {
        SCOPED_TRACE(c.out_maze);
        Session s;
        if (c.out_maze)
            s.state->game_status.set("out_maze", true);
        auto scene = s.make<Plane>();
        scene->same_scene = true;
        // Arriving from the plane, then looking again: both describe it whole.
        s.play(scene, {"leave", "look"});
        EXPECT_THAT(s.output(),
                    ElementsAreArray(concat({crossroads(c.opening), crossroads(c.opening)})));
    }
}

TEST(Crossroads, DirectionsAreTheExactNumbers) {
    struct Case {
        std::string line;
        std::string next;  // empty: the player stays
        Lines output;
    };
    // The whole line must equal the number, so a space before or after it is refused. Of the four
    // moves only "3" prints anything, because the crossroads itself announces the walk to the
    // mountains.
    const Case cases[] = {
        {"1", "Forest", {}},
        {"2", "Plane", {}},
        {"3",
         "Mountains",
         {std::string(kClear), "You walk down a path to the mountains and come upon a cave"}},
        {"4", "Cliff", {}},
        {" 1", "", {"You cant do that"}},
        {"3 ", "", {"You cant do that"}},
        {"leave", "", {"You cant do that"}},
        {"hint", "", {"You really need to go somewhere..."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.line + "'");
        Session s;
        auto scene = s.make<LeavePlane>();
        NextScene next = s.act(*scene, c.line);
        EXPECT_EQ(next ? std::string(next->class_name()) : "", c.next);
        EXPECT_THAT(s.output(), ElementsAreArray(c.output));
        // The scene was made fresh, yet handling a line leaves it marked as already shown, whether
        // the player moves or stays.
        EXPECT_TRUE(scene->same_scene);
    }
}

TEST(Plane, ItAndItsNeighboursResumeFromTheirSavedNames) {
    Session s;
    for (std::string_view name : {"Plane", "LeavePlane", "Mountains", "Cave", "Cliff"}) {
        // Each name has to lead back to a scene that reports the same name, otherwise a saved game
        // would resume somewhere else or not at all.
        NextScene scene = get_class_from_class_name(name, s.state, s.io);
        ASSERT_NE(scene, nullptr) << name;
        EXPECT_EQ(scene->class_name(), name);
    }
}

}  // namespace
}  // namespace thornwallowtrail::test
