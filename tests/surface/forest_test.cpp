/*
 * Tests the forest clearing, the cabin and the goat's garden, from single answers to the small
 * puzzle that links them: the cabin's flowers uncover the cupboard's code and also feed the goat,
 * which gives up the torch and bullets. Tests that follow a conversation use play(), which reads a
 * list of lines and moves scene on when the player leaves. Tests of one exit use act(), which
 * hands back the next scene and leaves the current one in place. Situations that would take long
 * to reach are set directly in the session's items and game_status.
 */
#include "surface/forest.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "saves/restorable_scenes.h"
#include "support/lines.h"
#include "support/session.h"
#include "surface/pictures.h"

namespace thornwallowtrail::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::Pair;

// Copies the items with their flags, in the order the state holds them. An item that was given
// away or dropped stays in the list as false, so a test can tell it from one never held.
std::vector<std::pair<std::string, bool>> items(const Session& s) {
    return {s.state->items.begin(), s.state->items.end()};
}

// A scene already entered, so that play() does not describe it first.
template <class Scene>
std::unique_ptr<BaseScene> entered(Session& s) {
    auto scene = s.make<Scene>();
    scene->same_scene = true;
    return scene;
}

TEST(Forest, DescribesTheClearingAndAnswersItsRows) {
    Session s;
    auto scene = s.make<Forest>();
    // The clearing lists two directions, so "3" is refused, and so is "Look" with a capital, since
    // commands are matched by case.
    s.play(scene, {"look cabin", "hint", "3", "Look"});
    EXPECT_THAT(s.output(),
                ElementsAreArray(lines(
                    "You find a cabin in the wood", pictures::forest, "Directions:", "1: Cabin",
                    "2: Back to Plane", "", "The cabin looks charming",
                    "Go in the cabin! ... then again you remember little red riding hood...",
                    "You cant do that", "You cant do that")));
}

TEST(Forest, LeavingGoesBackToTheCrossroads) {
    for (std::string line : {"leave", "2"}) {
        Session s;
        auto scene = entered<Forest>(s);
        // Nothing is printed here: act() only returns the crossroads scene and does not describe
        // it.
        NextScene next = s.act(*scene, line);
        // An ASSERT rather than an EXPECT, because the next line would follow a null pointer.
        ASSERT_NE(next, nullptr) << line;
        EXPECT_EQ(next->class_name(), "LeavePlane") << line;
        EXPECT_THAT(s.output(), ElementsAre()) << line;
    }
}

// The door tests the map first, then the woodsman's mood, then the wolf.
TEST(Forest, TheCabinDoorChoosesWhoIsAtHome) {
    struct Case {
        bool map;
        std::int64_t humour;
        bool wolf_dead;
        std::string_view next;  // empty: the player stays outside
    };
    // The first row would lead to HappyOgre if the map were not in hand. With humour 3 the wolf
    // makes no difference; with humour 2 a dead wolf brings the Ogre and a living one leaves the
    // cabin empty.
    const Case cases[] = {
        {true, 3, true, ""},      {false, 3, true, "HappyOgre"}, {false, 3, false, "HappyOgre"},
        {false, 2, true, "Ogre"}, {false, 2, false, "Cabin"},    {false, 0, false, "Cabin"},
    };
    for (const Case& c : cases) {
        Session s;
        // The map and the wolf's flag are set only when true, so the false cases also cover a
        // state in which they were never recorded.
        if (c.map)
            s.state->items.set("map", true);
        s.state->game_status.set("giant_humour", c.humour);
        if (c.wolf_dead)
            s.state->game_status.set("wolf_dead", true);
        auto scene = entered<Forest>(s);
        NextScene next = s.act(*scene, "1");
        SCOPED_TRACE("map " + std::to_string(c.map) + ", humour " + std::to_string(c.humour) +
                     ", wolf dead " + std::to_string(c.wolf_dead));
        // A null result means the player stays where they are, and the refusal must then be
        // printed. When the door does open, the forest itself prints nothing.
        if (c.next.empty()) {
            EXPECT_EQ(next, nullptr);
            EXPECT_THAT(s.output(), ElementsAre("No need to go in there any more, you have what "
                                                "you need from the woodsman."));
        } else {
            ASSERT_NE(next, nullptr);
            EXPECT_EQ(next->class_name(), c.next);
            EXPECT_THAT(s.output(), ElementsAre());
        }
    }
}

TEST(Cabin, ShowsTheFlowersWhileTheyAreOnTheTable) {
    struct Case {
        std::string_view situation;
        bool taken_flowers;
        bool flowers_held;
        bool fed_goat;
        bool flowers_shown;
    };
    // Having taken the flowers is not enough to hide them: they are gone while held or once the
    // goat has eaten them. In the third row they were taken but are neither held nor eaten, so the
    // table shows them again.
    const Case cases[] = {
        {"untouched", false, false, false, true},
        {"flowers in hand", true, true, false, false},
        {"flowers dropped again", true, false, false, true},
        {"goat fed", true, false, true, false},
    };
    for (const Case& c : cases) {
        Session s;
        if (c.taken_flowers)
            s.state->game_status.set("taken_flowers", true);
        if (c.taken_flowers)
            s.state->items.set("flowers", c.flowers_held);
        if (c.fed_goat)
            s.state->game_status.set("fed_goat", true);
        auto scene = s.make<Cabin>();
        scene->describe();
        // The two descriptions also differ in their blank lines: without the flowers there is one
        // more before the picture.
        EXPECT_EQ(s.output(),
                  c.flowers_shown
                      ? lines("The cabin is empty", "", pictures::cabin_with_flowers, "")
                      : lines("The cabin is empty", "", "", pictures::cabin_without_flowers, ""))
            << c.situation;
    }
}

TEST(Cabin, AnswersLookingAroundRowByRow) {
    Session s;
    auto scene = entered<Cabin>(s);
    // "look cabin" answers with two lines, so eleven inputs give twelve lines of output. "visit"
    // contains "sit" and gets the same answer as "use chair".
    s.play(scene, {"look cabin", "look chair", "visit", "use chair", "look table", "look bowl",
                   "look window", "look flowers", "look door", "hint", "dance"});
    EXPECT_THAT(
        s.output(),
        ElementsAre("The cabin looks as charming from the inside and it does from the "
                    "outside.",
                    "Chair, table, cupboard and door leading off", "The chair is just right",
                    "Aaaaaaah... comfortable", "Aaaaaaah... comfortable",
                    "A lovely bunch of flowers and an empty fruit bowl sit on the table",
                    "The bowl is empty... pitty, you are hungry", "The view is amazing!",
                    "The flowers look beautiful", "The door looks unlocked",
                    "Wood cabins like this one are usually owned by dangeous woodsmen",
                    "You cant do that"));
}

TEST(Cabin, DoorsLeadToTheGardenAndTheForest) {
    Session s;
    auto scene = entered<Cabin>(s);
    NextScene garden = s.act(*scene, "open door");
    ASSERT_NE(garden, nullptr);
    EXPECT_EQ(garden->class_name(), "Goat");
    EXPECT_THAT(s.output(), ElementsAre("You walk through the door to the back garden where you "
                                        "are greeted by a goat."));
    // The same cabin is asked again: act() did not move the player to the garden, so "leave" is
    // still answered here.
    NextScene forest = s.act(*scene, "leave");
    ASSERT_NE(forest, nullptr);
    EXPECT_EQ(forest->class_name(), "Forest");
}

TEST(Cabin, FlowersCanBeTakenOnlyOnceAndUncoverTheCode) {
    Session s;
    auto scene = entered<Cabin>(s);
    // Taking the flowers prints the code, gives the points and describes the cabin anew. The
    // second attempt is refused while they are held, and the last one after they were dropped, so
    // dropping does not reset the taking.
    s.play(scene, {"take flowers", "get flowers", "drop flowers", "take flowers"});
    EXPECT_THAT(
        s.output(),
        ElementsAreArray(lines("You take the flowers and notice a piece of paper in the empty vase",
                               "The paper says: \"58039\"", "Congrats! Your score is now: 2",
                               "The cabin is empty", "", "", pictures::cabin_without_flowers, "",
                               "You cant do that", "You drop the flowers: ", "You cant do that")));
    EXPECT_EQ(s.state->score, 2);
    // The entry remains with false after the drop; it is not removed.
    EXPECT_THAT(items(s), ElementsAre(Pair("flowers", false)));
}

TEST(Cabin, TheCupboardOpensOnlyToTheExactCode) {
    Session s;
    auto scene = entered<Cabin>(s);
    const std::string ask = "The cupboard has a combination lock on it... what code do you try?";
    const std::string wrong = "No good... wrong code!";

    // The code line is never a command, so "exit" there is just a wrong code.
    s.play(scene, {"open cupboard", "12345", "open cupboard", " 58039", "look cupboard", "58039 ",
                   "open cupboard", "exit"});
    EXPECT_THAT(s.output(), ElementsAre(ask, wrong, ask, wrong, ask, wrong, ask, wrong));
    EXPECT_FALSE(scene->have("gun"));

    s.console.forget();
    // With the gun in hand, the last "look cupboard" reports an empty cupboard and asks for no
    // code.
    s.play(scene, {"open cupboard", "58039", "look cupboard"});
    EXPECT_EQ(s.output(),
              lines(ask, "Congrats! Your score is now: 2", "The cupboard swings open...",
                    pictures::shotgun, "You help yourself to the shotgun... pity its not loaded :(",
                    "The cuboard is now empty"));

    // Dropped and fetched again: the gun is back, the points are not given twice.
    s.console.forget();
    // Once the gun is dropped the cupboard asks for the code again and gives the gun back, but
    // prints no award, and the score stays at 2.
    s.play(scene, {"drop gun", "open cupboard", "58039"});
    EXPECT_EQ(s.output(),
              lines("You drop the gun: ", ask, "The cupboard swings open...", pictures::shotgun,
                    "You help yourself to the shotgun... pity its not loaded :("));
    EXPECT_EQ(s.state->score, 2);
    EXPECT_TRUE(scene->have("gun"));
}

TEST(Goat, FeedingTheFlowersOpensTheStoreCupboard) {
    Session s;
    auto scene = entered<Goat>(s);
    // Both lines must fail without changing anything: the first names no food, the second names
    // flowers the player does not have.
    s.play(scene, {"feed goat", "give flowers"});
    EXPECT_THAT(s.output(), ElementsAre("What are you going to feed the goat with?",
                                        "You dont have any flowers"));

    s.console.forget();
    s.state->items.set("flowers", true);
    // The line read at "press enter..." is never a command.
    s.play(scene, {"feed goat flowers", "exit", "offer flowers"});
    EXPECT_THAT(
        s.output(),
        ElementsAre("The goat takes the flowers greedily, allowing you to open the store "
                    "cupboard. You find...",
                    "press enter...", "a torch with no batteries and some shot gun bullets!",
                    "Congrats! Your score is now: 3", "You dont have any flowers"));
    // The order counts here: flowers, put in first by the test, keeps its place with its flag now
    // false, and the names are not sorted.
    EXPECT_THAT(items(s),
                ElementsAre(Pair("flowers", false), Pair("bullets", true), Pair("torch", true)));
    EXPECT_TRUE(scene->is_set("fed_goat"));
    // Feeding the goat must leave this flag absent rather than set it to false, so find() gives a
    // null pointer.
    EXPECT_EQ(s.state->game_status.find("torch_has_batteries"), nullptr);
    EXPECT_EQ(s.state->score, 3);
}

TEST(Goat, ButtsCostFourLifeUntilThePlayerDies) {
    Session s;
    auto scene = entered<Goat>(s);
    const std::string butt = "The goat doesnt like that! He butts you a good shot. Ow!";
    struct Step {
        std::string line;
        std::int64_t life_after;
    };
    // The lines are played one at a time so that life can be checked between them. Each butt takes
    // four: 10, 6, 2, and the "ride" below brings it to -2 and ends the game.
    for (const Step& step : {Step{"pet the goat", 6}, Step{"hit goat", 2}}) {
        // No value means the input ran out with the game still going.
        EXPECT_FALSE(s.play(scene, {step.line}).has_value()) << step.line;
        EXPECT_EQ(s.state->life, step.life_after) << step.line;
    }
    EXPECT_EQ(s.play(scene, {"ride"}), Game::Ending::death);
    EXPECT_EQ(s.state->life, -2);
    EXPECT_THAT(s.output(), ElementsAre(butt, butt, butt));
}

TEST(Goat, FirstLineDependsOnTheBulletsHeldNow) {
    for (bool bullets : {true, false}) {
        Session s;
        // Bullets fed for and then loaded into the gun are no longer held.
        s.state->items.set("bullets", bullets);
        // Set in both rounds, so the difference in the first line can come only from the bullets.
        s.state->game_status.set("fed_goat", true);
        auto scene = s.make<Goat>();
        scene->describe();
        EXPECT_EQ(s.output(), lines(bullets ? "The goat is munching away"
                                            : "The goat looks at you in surprise. You can see a "
                                              "store cupboard behind the goat. But the goat looks "
                                              "like it wont budge.",
                                    "", pictures::goat, ""));
    }
}

TEST(Goat, AnswersTheRestOfItsRows) {
    Session s;
    auto scene = entered<Goat>(s);
    // "feed the goat" is refused, although "feed goat" gets an answer in the feeding test. After
    // "leave", play() enters the cabin and describes it, which is why its picture is expected
    // here.
    s.play(scene, {"hint", "feed the goat", "leave"});
    EXPECT_EQ(s.output(), lines("You need to get that goat to move somehow.", "You cant do that",
                                "The cabin is empty", "", pictures::cabin_with_flowers, ""));
    EXPECT_EQ(scene->class_name(), "Cabin");
}

TEST(Forest, SavedGamesResumeInTheseScenes) {
    Session s;
    // A name must lead to a scene that reports the same name. Renaming one of these classes on one
    // side only would break that round trip.
    for (std::string_view name : {"Forest", "Cabin", "Goat", "Ogre", "HappyOgre"}) {
        NextScene scene = get_class_from_class_name(name, s.state, s.io);
        ASSERT_NE(scene, nullptr) << name;
        EXPECT_EQ(scene->class_name(), name);
    }
}

}  // namespace
}  // namespace thornwallowtrail::test
