/*
 * The whole game is played from a fixed list of input lines, and the printed output is checked
 * near its end. The scripted console supplies the input and collects the output, while KindRandom
 * makes each run repeatable. Both tests share one route and differ only in the lines put in after
 * the plane, so a difference in score comes from those lines.
 */
#include "support/walkthrough.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "support/fake_save_directories.h"
#include "support/lines.h"
#include "support/scripted_console.h"
#include "support/session.h"

namespace thornwallowtrail::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
// Draws chosen by what is asked: no random encounters, every blow lands, the
// giant viper bites for 1 and the knife cuts for 4, and every joke is a hit.
class KindRandom : public Random {
public:
    int between(int low, int high) override {
        // Both bounds must match exactly. A range of 1 to 6 falls through to the last line and
        // gives 6, and if the game asked for 1 to 99 in place of 1 to 100, the draw would turn
        // from 1 to 99.
        if (low == 1 && high == 100)
            return 1;  // no encounter
        if (low == 1 && high == 10)
            return 10;  // a hit
        if (low == 1 && high == 7)
            return 1;  // a laugh
        if (low == 1 && high == 8)
            return 1;  // the viper's bite
        return high;
    }
};

Lines play_through(const Lines& plane_extra) {
    ScriptedConsole console(
        concat({to_the_plane, plane_extra, to_the_cave, through_the_maze, to_the_cliff}));
    KindRandom random;
    MemorySaveDirectory saves;
    Game game(console, random, saves);
    run_to_end(game, console);
    return console.output();
}

TEST(Walkthrough, TheEndingBeforeTheSeatScoresTheBest) {
    Lines out = play_through({});
    // Fifteen is the number of matchers below; the two must change together.
    Lines tail(out.end() - 15, out.end());
    EXPECT_THAT(tail, ElementsAre(::testing::StartsWith("With the map and compass"),
                                  ::testing::StartsWith("Like an EAGLE!!!"),
                                  ::testing::StartsWith("Now you will just have to wait"),
                                  "Congrats! Your score is now: 54", kClear, "Life: 6", "Score: 54",
                                  "", "You are carrying the following:", "radio", "torch",
                                  "treasure", "knife", "map", "compass"));
    EXPECT_THAT(out, Contains("You made it out of the maze!!! Well done!!! A flood of fresh air "
                              "and light fills you with joy!"));
}

TEST(Walkthrough, TheSeatFirstLeavesTheEndingWithoutPoints) {
    Lines out = play_through({"look under seat"});
    auto eagle = std::find_if(out.begin(), out.end(), [](const std::string& line) {
        return line.starts_with("Like an EAGLE!!!");
    });
    // Stops the test before the four lines from here on are read, which would run past the end of
    // the output.
    ASSERT_NE(eagle, out.end());
    // The screen clears right after the waiting line, where the other test has its score line in
    // between: that gap shows no points were given. The score seen is 46 against 54 there.
    EXPECT_THAT(
        Lines(eagle, eagle + 4),
        ElementsAre(::testing::_, ::testing::StartsWith("Now you will just"), kClear, "Life: 6"));
    EXPECT_THAT(out, Contains("Score: 46"));
}

}  // namespace
}  // namespace thornwallowtrail::test
