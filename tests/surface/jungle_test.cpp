/*
 * Feeds typed lines to the jungle floor and the tree above it, then compares what is printed and
 * where the player ends up. The rows of each table run in a fresh session through play_from, so no
 * row inherits score, items or flags from another. The longer scripts let both scenes share one
 * game state: a radio found in the tree is carried down to the floor, where a battery flag decides
 * whether it works.
 */
#include "surface/jungle.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/lines.h"
#include "support/session.h"
#include "surface/pictures.h"

namespace thornwallowtrail::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// The floor and the tree give the same answers to a pocket search, a missing radio and an unknown
// line, so both tables use these texts.
const std::string find_radio = "You find a 2 way radio in your pocket!";
const std::string fluff = "Your pocket has some fluff in it";
const std::string wish = "You really wish you had a radio :(";
const std::string broken = "The radio doesnt work for some reason?";
const std::string cant = "You cant do that";

// Plays the lines from a scene that has already been described and returns
// what was printed, with the scene the player ends in.
template <class Scene>
std::pair<Lines, std::string> play_from(Session& s, Lines input) {
    std::unique_ptr<BaseScene> scene = s.make<Scene>();
    // Marks the scene as already shown, so the output starts with the answer to the first line and
    // not with a description.
    scene->same_scene = true;
    // play replaces the scene as the player moves, so the class name returned below can differ
    // from Scene.
    s.play(scene, std::move(input));
    return {s.output(), std::string(scene->class_name())};
}

struct Case {
    std::string name;
    Lines input;
    Lines output;
    std::string ends_in;
};

void check(const Case& c, std::pair<Lines, std::string> played) {
    EXPECT_THAT(played.first, ElementsAreArray(c.output)) << c.name;
    EXPECT_EQ(played.second, c.ends_in) << c.name;
}

TEST(JungleFloor, AnswersEachRowInOrder) {
    // Scores add up within a row: in the last one the pocket gives 1 and the radio call 5, hence
    // 6. When a line fits two actions only one is taken, so "look in pocket then climb" climbs and
    // finds no radio.
    const Case cases[] = {
        {"look tree",
         {"look tree"},
         {"There are all kinds of interesting trees totally blocking your view."},
         "InitialScene"},
        {"climb scores once",
         {"climb tree"},
         {"you climb the nearest tree and see your plane smoking in the distance",
          "Congrats! Your score is now: 1", "Your plane is just out of reach"},
         "InTree"},
        {"climbing beats the pocket",
         {"look in pocket then climb"},
         {"you climb the nearest tree and see your plane smoking in the distance",
          "Congrats! Your score is now: 1", "Your plane is just out of reach"},
         "InTree"},
        {"pocket twice",
         {"look pocket", "look at my clothes"},
         {find_radio, "Congrats! Your score is now: 1", fluff},
         "InitialScene"},
        {"search is no look", {"search pocket"}, {cant}, "InitialScene"},
        {"call without a radio", {"use radio"}, {wish}, "InitialScene"},
        {"jump", {"jump"}, {cant}, "InitialScene"},
        {"hint",
         {"hint"},
         {"You cant see anything from down here, if only you could get a better view..."},
         "InitialScene"},
        {"call with the radio found here",
         {"look pocket", "push button on radio"},
         {find_radio, "Congrats! Your score is now: 1",
          "You radio your plane for help... you co-pilot is in the plane, he is injured seriously "
          "but is still alive!",
          "Congrats! Your score is now: 6",
          "He bravely rescues you and takes you into the plan... but after saving you dies "
          "tragically...",
          "You are inside your plane"},
         "Plane"},
    };
    for (const Case& c : cases) {
        Session s;
        Lines played = c.input;
        auto result = play_from<InitialScene>(s, played);
        // A move describes the next scene; the plane's description is checked elsewhere.
        if (c.ends_in == "Plane")
            result.first.resize(c.output.size());
        check(c, result);
    }
}

TEST(JungleFloor, LookClearsAndDrawsTheJungle) {
    Session s;
    auto [out, _] = play_from<InitialScene>(s, {"look"});
    // This sentence belongs to a typed look. Arriving from the tree prints "Thick jungle is all
    // around" in its place.
    Lines expected{std::string(kClear), "There are trees all around you. Too thick to move.", "",
                   ""};
    expected.insert(expected.end(), pictures::jungle.begin(), pictures::jungle.end());
    EXPECT_THAT(out, ElementsAreArray(expected));
}

// A pocket search in the tree hands over the radio, but that is not enough on the floor, where the
// call still fails. Dropping it and searching the floor pocket finds it again and sets the battery
// flag, without a second point.
TEST(JungleFloor, OnlyItsOwnPocketSearchMarksTheRadioWorking) {
    Session s;
    auto [out, ends_in] =
        play_from<InTree>(s, {"look in pocket", "climb", "use radio", "drop radio", "look pocket"});
    // The wildcards stand for lines whose text is not checked. ElementsAre also compares the
    // length, so their number must still match what is printed.
    EXPECT_THAT(out,
                ElementsAre(find_radio, "Congrats! Your score is now: 1", std::string(kClear),
                            "Thick jungle is all around", "", "", ::testing::_, ::testing::_,
                            ::testing::_, ::testing::_, ::testing::_, ::testing::_, ::testing::_,
                            ::testing::_, ::testing::_, ::testing::_, ::testing::_, ::testing::_,
                            ::testing::_, ::testing::_, ::testing::_, ::testing::_, ::testing::_,
                            ::testing::_, ::testing::_, ::testing::_, ::testing::_, ::testing::_,
                            ::testing::_, ::testing::_, ::testing::_, ::testing::_, broken,
                            "You drop the radio: ", find_radio));
    EXPECT_EQ(ends_in, "InitialScene");
    EXPECT_EQ(std::get<bool>(*s.state->game_status.find("radio_has_batteries")), true);
    EXPECT_EQ(s.state->score, 1) << "the radio scores once";
}

TEST(Tree, AnswersEachRowInOrder) {
    // Up here a radio call works straight after the pocket search, with no batteries handled: 1
    // point plus 5 gives 6. Climbing wins over jumping, so "climb and jump" goes down alive. The
    // fatal jump still ends in InTree, because dying does not replace the scene.
    const Case cases[] = {
        {"look", {"look"}, {"Your plane is just out of reach"}, "InTree"},
        {"look plane scores once",
         {"look plane", "look plane"},
         {"You notice that your co-pilot is still alive in the plane!",
          "Congrats! Your score is now: 1",
          "You notice that your co-pilot is still alive in the plane!"},
         "InTree"},
        {"climbing down beats jumping", {"climb and jump"}, {std::string(kClear)}, "InitialScene"},
        {"jump kills",
         {"jump down"},
         {"From way up here your jump down is deadly. You fall hard hitting your head and die"},
         "InTree"},
        {"hint",
         {"hint"},
         {"If only you had a way to contact someone. Didnt the company give you something..."},
         "InTree"},
        {"pocket then fluff",
         {"look pocket", "look pocket"},
         {find_radio, "Congrats! Your score is now: 1", fluff},
         "InTree"},
        {"any line with radio calls",
         {"look pocket", "call on radio"},
         {find_radio, "Congrats! Your score is now: 1",
          "You radio your plane for help and your co-pilot finds you!",
          "Congrats! Your score is now: 6",
          "You are inside your plane. Your co-pilot is injured and after saving you dies..."},
         "Plane"},
        {"no radio", {"radio please"}, {wish}, "InTree"},
        {"anything else", {"fly"}, {cant}, "InTree"},
    };
    for (const Case& c : cases) {
        Session s;
        auto result = play_from<InTree>(s, c.input);
        // A move also prints the next scene's description, which is cut off here. If too little
        // was printed, resize pads with empty strings and the row still fails against its expected
        // text.
        if (c.ends_in != "InTree")
            result.first.resize(c.output.size());
        check(c, result);
    }
}

TEST(Tree, TheJumpIsFatal) {
    Session s;
    std::unique_ptr<BaseScene> scene = s.make<InTree>();
    EXPECT_EQ(s.play(scene, {"jump"}), Game::Ending::death);
    EXPECT_TRUE(scene->dead);
}

TEST(Jungle, ARadioFoundInTheTreeFailsOnTheFloorUntilItHasBatteries) {
    Session s;
    // The points are 1 for the pocket, 2 for taking the batteries out, 2 for putting them in and 5
    // for the call, so the totals printed after the failure are 3, 5 and 10.
    auto [out, ends_in] =
        play_from<InTree>(s, {"look pocket", "climb", "use radio", "take batteries out",
                              "put batteries in radio", "use radio"});
    EXPECT_EQ(ends_in, "Plane");
    auto from = std::find(out.begin(), out.end(), broken);
    ASSERT_NE(from, out.end());
    // Takes the nine lines from the first failure on, one for each matcher below, and so leaves
    // out the tree and the arrival on the floor.
    Lines tail(from, from + 9);
    EXPECT_THAT(tail,
                ElementsAre(broken, "You take out the batteries", "Congrats! Your score is now: 3",
                            "You put the batteries in the radio.", "Congrats! Your score is now: 5",
                            ::testing::StartsWith("You radio"), "Congrats! Your score is now: 10",
                            ::testing::StartsWith("He bravely"), "You are inside your plane"));
}

}  // namespace
}  // namespace thornwallowtrail::test
