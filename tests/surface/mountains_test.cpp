/*
 * Walks from the crossroads to the cave and back, then tries the ways to die in the cave, to shoot
 * the wolf and to use the torch. The cave tests put belongings into the session's state first,
 * mostly through a Kit and equip, so the outcome depends on items and flags and not on earlier
 * play. The battery flag links the shot and the torch: without it a shot ends in starvation, with
 * it the wolf is dead and a torch in hand opens the maze.
 */
#include "surface/mountains.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "support/lines.h"
#include "support/session.h"
#include "surface/pictures.h"
#include "surface/plane.h"

namespace thornwallowtrail::test {
namespace {

using ::testing::ElementsAreArray;

// The line about walking down the path is not part of this description: the crossroads prints it,
// and coming back from the cave does not.
const Lines mountains =
    concat({drawn(pictures::mountain), {"", "Directions:", "1: Cave", "2: Back to Plane", ""}});
const Lines wolf = concat({{"The cave is home to a fierce wolf!!!", ""}, drawn(pictures::wolf)});
const std::string bite = "The wolf takes one swift bite and you die!";
const std::string bang =
    "With a mighty bang you slay the wolf! The huge explosion causes a rockfall blocking the exit "
    "to the cave!";
const std::string starve =
    "Without any light it is hopeless, you search for what seems like days and eventually you "
    "starve to death trying to find a way out.";
const std::string no_bullets = "Your gun has no bullets... darn!";
const std::string into_maze =
    "You switch on the torch and notice what looks like a tunnel, you walk closer and stumble "
    "into what looks like a maze!!!";

// What the player has brought into the cave.
struct Kit {
    bool gun = false;
    bool gun_loaded = false;
    bool torch_has_batteries = false;
    bool wolf_dead = false;
};

// Writes only the fields that are true. A false field leaves the item or flag missing rather than
// stored as false, as for a player who never came across it.
void equip(GameState& state, const Kit& kit) {
    if (kit.gun)
        state.items.set("gun", true);
    if (kit.gun_loaded)
        state.game_status.set("gun_loaded", true);
    if (kit.torch_has_batteries)
        state.game_status.set("torch_has_batteries", true);
    if (kit.wolf_dead)
        state.game_status.set("wolf_dead", true);
}

// What it takes to shoot the wolf and live. The torch itself is not included, because the battery
// flag alone decides whether the shot is survived.
const Kit armed{.gun = true, .gun_loaded = true, .torch_has_batteries = true};

TEST(Mountains, PathFromTheCrossroadsToTheCaveAndBack) {
    Session s;
    auto scene = s.make<LeavePlane>();
    scene->same_scene = true;
    // "look" adds a remark before the description, while "look cave" and "hint" print one line
    // each. "leave" is refused at the mountains but works inside the cave, and "2" leads to the
    // crossroads, not into the plane.
    s.play(scene, {"3", "look", "look cave", "hint", "leave", "1", "leave", "2"});
    EXPECT_THAT(
        s.output(),
        ElementsAreArray(concat(
            {{std::string(kClear), "You walk down a path to the mountains and come upon a cave"},
             mountains,
             {"The cave dominates your view"},
             mountains,
             {"The cave looks dangerous", "Wouldnt go in that cave if I were you",
              "You cant do that"},
             wolf,
             mountains,
             {std::string(kClear),
              "It is beautiful out here, and you could enjoy it if you werent lost, tired and "
              "starving",
              ""},
             drawn(pictures::crossroads),
             {"", "Directions:", "1: Forest", "2: Plane", "3: Mountains", "4: Cliff", ""}})));
    EXPECT_EQ(scene->class_name(), "LeavePlane");
}

TEST(Mountains, TheRockfallSealsTheCaveForGood) {
    Session s;
    // The flag lives in the shared game state, so a fresh Mountains scene knows about the rockfall
    // without a visit to the cave.
    s.state->game_status.set("wolf_dead", true);
    auto scene = s.make<Mountains>();
    scene->same_scene = true;
    s.play(scene, {"1"});
    EXPECT_THAT(s.output(), ElementsAreArray(Lines{
                                "The entrance to the cave is blocked because of the rock fall. "
                                "Anyways, you dont want to go back in there, it was nasty!"}));
    EXPECT_EQ(scene->class_name(), "Mountains");
}

TEST(Cave, WaysToDieInTheCave) {
    struct Case {
        std::string line;
        Kit kit;
        Lines output;
    };
    const Case cases[] = {
        {"touch the wolf", {}, {bite}},
        {"stroke wolf", armed, {bite}},
        // Attacking comes before shooting, whatever the player carries.
        {"kill wolf with gun", armed, {bite}},
        {"shoot to kill", armed, {bite}},
        {"attack wolf", armed, {bite}},
        {"shoot wolf", {.gun = true, .gun_loaded = true}, {bang, starve}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Session s;
        equip(*s.state, c.kit);
        auto scene = s.make<Cave>();
        scene->same_scene = true;
        EXPECT_EQ(s.play(scene, {c.line, "look"}), Game::Ending::death);
        EXPECT_THAT(s.output(), ElementsAreArray(c.output));
        // The "look" is left unread, which shows that the game ended on the first line.
        EXPECT_EQ(s.console.unread(), 1u);
        // This holds even for the last row, where the wolf is shot: a shot that ends in starvation
        // does not record the wolf as dead.
        EXPECT_FALSE(scene->is_set("wolf_dead"));
    }
}

TEST(Cave, AShotNeedsTheGunAndItsBullets) {
    struct Case {
        std::string line;
        bool gun;
        std::string answer;
    };
    for (const Case& c :
         {Case{"shoot", true, no_bullets}, Case{"fire", true, no_bullets},
          Case{"use gun", true, no_bullets}, Case{"shoot wolf", false, "You cant do that"}}) {
        SCOPED_TRACE(c.line);
        Session s;
        // The batteries are given so that a shot that did go off would set wolf_dead, which is
        // checked below. Without them it would end in starvation and leave the flag unset.
        equip(*s.state, {.gun = c.gun, .torch_has_batteries = true});
        auto scene = s.make<Cave>();
        scene->same_scene = true;
        s.play(scene, {c.line});
        EXPECT_THAT(s.output(), ElementsAreArray(Lines{c.answer}));
        EXPECT_FALSE(scene->dead);
        EXPECT_FALSE(scene->is_set("wolf_dead"));
    }
}

TEST(Cave, TheShotWithTheTorchLitLeavesOnlyTheTunnel) {
    Session s;
    equip(*s.state, armed);
    auto scene = s.make<Cave>();
    scene->same_scene = true;
    // Once the wolf is dead, kicking it is an unknown action and no longer deadly, a second shot
    // gets the same answer, and leaving is refused because the exit is blocked.
    s.play(scene, {"shoot wolf", "look", "kick wolf", "shoot", "leave", "hint"});
    EXPECT_THAT(s.output(), ElementsAreArray(Lines{
                                bang,
                                "You cant see anything except for the dead wolf lying on "
                                "the floor. The rest of the cave is pitch black",
                                "You cant do that", "You cant do that",
                                "There seems to be no way out!", "There is no taming that wolf"}));
    EXPECT_TRUE(scene->is_set("wolf_dead"));
    EXPECT_FALSE(scene->dead);

    s.console.forget();
    // A new Cave over the same state, this time not marked as already shown, so playing no lines
    // prints just the entry description. The wolf is missing from it because wolf_dead is still
    // set.
    auto back = s.make<Cave>();
    s.play(back, {});
    EXPECT_THAT(s.output(), ElementsAreArray(Lines{"The cave is dark"}));
}

TEST(Cave, TheTorchAsksForTheTorchThenBatteriesThenADeadWolf) {
    struct Case {
        std::string line;
        std::string torch;  // "held", "dropped" or "never"
        Kit kit;
        bool scored_before;
        Lines output;
        std::string next;  // empty: the player stays
    };
    const Kit lit_after_shot{.torch_has_batteries = true, .wolf_dead = true};
    const Case cases[] = {
        {"use torch", "never", {}, false, {"Yes a torch would be soooo useful right now!"}, ""},
        // Batteries put in, torch dropped, wolf shot: no light and no way out.
        {"use torch",
         "dropped",
         lit_after_shot,
         false,
         {"Yes a torch would be soooo useful right now!"},
         ""},
        {"turn on torch", "held", {}, false, {"The torch has no batteries... its useless!"}, ""},
        {"switch on torch",
         "held",
         {.torch_has_batteries = true},
         false,
         {"No time to use the torch - there is a deadly wolf in front of you!"},
         ""},
        {"use torch",
         "held",
         lit_after_shot,
         false,
         {"Congrats! Your score is now: 2", into_maze},
         "StartMaze"},
        // Back from the maze entrance: the way in again, without a second award.
        {"switch on torch now", "held", lit_after_shot, true, {into_maze}, "StartMaze"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line + " / torch " + c.torch);
        Session s;
        equip(*s.state, c.kit);
        // "never" stores nothing while "dropped" stores the torch as false, and both have to count
        // as having no torch.
        if (c.torch != "never")
            s.state->items.set("torch", c.torch == "held");
        // Recreates the state after the first award, with used_torch recorded and its 2 points
        // counted. A second award would show up as 4.
        if (c.scored_before) {
            s.state->score_elements.set("used_torch", true);
            s.state->score = 2;
        }
        auto scene = s.make<Cave>();
        NextScene next = s.act(*scene, c.line);
        EXPECT_EQ(next ? std::string(next->class_name()) : "", c.next);
        EXPECT_THAT(s.output(), ElementsAreArray(c.output));
        // The 2 points are either there from the start or earned by moving on to the maze, and a
        // row with neither stays at 0.
        EXPECT_EQ(s.state->score, c.scored_before || !c.next.empty() ? 2 : 0);
    }
}

}  // namespace
}  // namespace thornwallowtrail::test
