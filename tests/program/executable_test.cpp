// Drives the executable through fork and pipes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>

#include "support/run_executable.h"
#include "support/session.h"

namespace thornwallowtrail::test {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// The program's own words up to the first command, with no console clear
// since the output is not a terminal.
std::string opening() {
    Session s;
    s.play_program({"", ""});
    std::string text;
    for (const std::string& line : s.output()) {
        if (line != kClear)
            text += line + "\n";
    }
    return text;
}

TEST(Executable, PlaysThroughPipesAndExitsCleanly) {
    TempDir dir;
    ProgramRun run = run_executable("\n\nclimb tree\nlook plane\nexit\n\n", dir.path());
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_THAT(run.output, StartsWith(opening()));
    EXPECT_THAT(run.output,
                EndsWith("you climb the nearest tree and see your plane smoking in the distance\n"
                         "Congrats! Your score is now: 1\n"
                         "Your plane is just out of reach\n"
                         "You notice that your co-pilot is still alive in the plane!\n"
                         "Congrats! Your score is now: 2\n"
                         "Thanks for playing, come back soon!\n"));
}

TEST(Executable, TakesCrLfLineEnds) {
    TempDir dir;
    ProgramRun run = run_executable("\r\n\r\nclimb tree\r\nexit\r\n\r\n", dir.path());
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_THAT(run.output, HasSubstr("Your plane is just out of reach\nThanks for playing"));
}

// Through pipes no move is taken back: the keys that take one back on a
// terminal or in a console come as lines like any other.
TEST(Executable, TakesNoMoveBackThroughPipes) {
    TempDir dir;
    ProgramRun run = run_executable("\n\nlook pocket\n\x1bu\n\x15\nclimb\n", dir.path());
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_THAT(run.output,
                EndsWith("Congrats! Your score is now: 1\n"
                         "You cant do that\n"
                         "You cant do that\n"
                         "you climb the nearest tree and see your plane smoking in the distance\n"
                         "Congrats! Your score is now: 2\n"
                         "Your plane is just out of reach\n"));
}

// Wherever input ends, the program stops at once, quietly and successfully.
TEST(Executable, EndOfInputEndsTheRunQuietly) {
    struct Case {
        std::string input;
        std::string last_words;
    };
    const std::array cases{
        Case{"", "Press Enter to begin...\n"},
        Case{"\n", "Press Enter...\n"},
        Case{"\n\nclimb tree\n",
             "Congrats! Your score is now: 1\nYour plane is just out of reach\n"},
        Case{"\n\nexit\n", "Thanks for playing, come back soon!\n"},
        Case{"\n\nclimb\njump\n",
             "Type: \"L\": to load a saved game, \"S\": start from the beginning or anything else "
             "to exit\n"},
        Case{"\n\nclimb", "Your plane is just out of reach\n"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        ProgramRun run = run_executable(c.input, dir.path());
        EXPECT_EQ(run.exit_status, 0) << c.input;
        EXPECT_THAT(run.output, EndsWith(c.last_words)) << c.input;
    }
}

}  // namespace
}  // namespace thornwallowtrail::test
