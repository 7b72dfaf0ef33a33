/*
 * Plays typed lines through the Cliff scene and compares everything printed, then the life, score
 * and scene that result. The long answers are constants, because several tests expect them and
 * some expect them more than once. Each test builds its own Session, so no items, life or points
 * carry over from one case to the next. Where same_scene is set beforehand, play() does not
 * describe the scene first, and the expected output starts with the answer to the first line.
 */
#include "surface/cliff.h"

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

const Lines cliff =
    concat({{"You come to a massive cliff where a raging river thunders over the edge...", ""},
            drawn(pictures::cliff),
            {""}});
// One attempt to climb prints these three lines and costs four life.
const Lines climb{
    "You start climbing your way down the immense cliff. It is going well until you realise that "
    "the wet rocks make it impossible to climb.",
    "Defeated you start climbing back up. A rock comes loose! You swing one handed into the cliff "
    "face and crash your head into the rock.",
    "Stunned for a moment, you recover and drag your aching body back up the cliff"};
const std::string drown =
    "You foolishly take a running leap into the deadly river. You fight for breath and the river "
    "swirls you around, but you cannot break free and drown.";
const std::string fall =
    "You say a quick prayer and jump off the cliff and die instantly on the rocks below.";
const std::string no_map =
    "You would never take a leap off the cliff unless you knew exactly where you were going when "
    "you landed.";
// The first line ends at a pause that reads a line of input; the other two come after it.
const Lines glide{
    "With the map and compass you feel confident you will be able to find your way wherever you "
    "land. You put on the parachute, wait for a gust of wind and take to the skies, like an..... "
    "<press enter>",
    "Like an EAGLE!!! You glide down the cliff and land with a bump safely on the ground. Well "
    "done!!! You have made it to level 2!",
    "Now you will just have to wait until Orvo makes level 2... Until then, happy adventuring!"};

TEST(Cliff, LookingAroundClimbingAndLeaving) {
    Session s;
    auto scene = s.make<Cliff>();
    s.play(scene, {"look", "look river", "look cliff", "look down", "look down the cliff", "hint",
                   "climb down", "use parachute", "leave"});
    // The cliff is drawn twice: once on entering and once for "look". The longer "look down the
    // cliff" gets a refusal, although "look down" has an answer.
    EXPECT_THAT(
        s.output(),
        ElementsAreArray(concat(
            {cliff,
             cliff,
             {"The river is powerful!",
              "You edge slowly to the edge of the cliff and peer down. It is 100\"s of metres to "
              "the bottom!",
              "Never, ever look down!", "You cant do that",
              "The way down the cliff could be your only way out, if only you could find a safe "
              "way to do that."},
             climb,
             {no_map, std::string(kClear),
              "It is beautiful out here, and you could enjoy it if you werent lost, tired and "
              "starving",
              ""},
             drawn(pictures::crossroads),
             {"", "Directions:", "1: Forest", "2: Plane", "3: Mountains", "4: Cliff", ""}})));
    // The single climb took life from 10 to 6; asking for the parachute without a map cost
    // nothing.
    EXPECT_EQ(s.state->life, 6);
    EXPECT_EQ(scene->class_name(), "LeavePlane");
}

TEST(Cliff, WaysToDieAtTheCliff) {
    struct Case {
        Lines input;
        Lines output;
        std::int64_t life;
    };
    // Drowning and falling end the game with life still at 10, while climbing kills through lost
    // life: 10, 6, 2, -2. The last climb names the parachute and still counts as a climb.
    const Case cases[] = {
        {{"swimming"}, {drown}, 10},
        {{"swim across"}, {drown}, 10},
        // Jumping comes before the parachute, even with the map in hand.
        {{"jump with parachute"}, {fall}, 10},
        {{"parachute jump"}, {fall}, 10},
        {{"leap"}, {fall}, 10},
        {{"climb", "climb down", "climb down with parachute"}, concat({climb, climb, climb}), -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input.back());
        Session s;
        s.state->items.set("map", true);
        auto scene = s.make<Cliff>();
        scene->same_scene = true;
        Lines input = c.input;
        // One line more than the deadly one: it must stay unread, which shows that play() stopped
        // at the death.
        input.push_back("look river");
        EXPECT_EQ(s.play(scene, input), Game::Ending::death);
        EXPECT_THAT(s.output(), ElementsAreArray(c.output));
        EXPECT_EQ(s.console.unread(), 1u);
        EXPECT_EQ(s.state->life, c.life);
    }
}

TEST(Cliff, TheParachuteEndingScoresOnlyIfTheSeatWasNotSearched) {
    for (bool searched_seat : {false, true}) {
        SCOPED_TRACE(searched_seat ? "parachute found under the seat" : "seat never searched");
        Session s;
        // Searching the seat earns 2 points, which is why the final score is 2 in this case. The
        // console is cleared afterwards, so only the cliff's output is compared.
        if (searched_seat) {
            auto plane = s.make<Plane>();
            plane->same_scene = true;
            s.play(plane, {"look under seat"});
            s.console.forget();
        }
        s.state->items.set("map", true);
        auto scene = s.make<Cliff>();
        scene->same_scene = true;
        // The line at each pause is swallowed, so "exit" there does not end the game.
        EXPECT_EQ(s.play(scene, {"climb down with parachute", "use parachute", "exit", "parachute",
                                 "", "look river"}),
                  std::nullopt);
        // The award follows the first glide only. The second glide adds no points, and the player
        // remains at the cliff with the map and can go on typing.
        Lines award = searched_seat ? Lines{} : Lines{"Congrats! Your score is now: 10"};
        EXPECT_THAT(
            s.output(),
            ElementsAreArray(concat({climb, glide, award, glide, {"The river is powerful!"}})));
        EXPECT_EQ(s.state->score, searched_seat ? 2 : 10);
        EXPECT_EQ(s.state->life, 6);
        EXPECT_TRUE(scene->have("map"));
        EXPECT_EQ(scene->class_name(), "Cliff");
    }
}

}  // namespace
}  // namespace thornwallowtrail::test
