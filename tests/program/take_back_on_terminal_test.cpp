// Drives the executable through a pseudo-terminal.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "saves/kept_moment.h"
#include "support/lines.h"
#include "support/run_executable.h"
#include "support/session.h"
#include "support/take_back_scenarios.h"
#include "support/terminal_player.h"
#include "transcript/transcript_format.h"

namespace thornwallowtrail::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

constexpr std::string_view kAltU = "\x1bu";

// Keys typed, then what the game shows once it has taken them.
struct Step {
    std::string keys;
    std::string shown;
};
using Steps = std::vector<Step>;

// The scenarios every front end takes back, read from the one file.
std::vector<TakeBackScenario> scenarios() {
    return read_take_back_scenarios(contents(THORNWALLOWTRAIL_TAKE_BACK_SCENARIOS));
}

// A typed line as keys, and what it shows on a terminal: without a text,
// the command prompt.
Step keys_for(const TypedStep& step) {
    return {step.line + "\r", step.shown.empty() ? "\r\n> " : with_key(step.shown, "Alt-U")};
}

// A game of seed 2333 on a terminal: `before` replayed from a transcript,
// then the steps typed, then exit. What the terminal got, every byte.
void play(const Lines& before, const Steps& steps, const TempDir& folder, std::string& screen) {
    std::string replay = transcript_header("1.0.0", 2333, {});
    for (const std::string& line : before) replay += typed_line(line);
    std::ofstream(folder.path() / "before.txt") << replay;
    TerminalPlayer player(folder.path(), {"--replay=" + (folder.path() / "before.txt").string()});
    // Keys typed before the editor reads would reach the terminal first.
    for (const std::string& line : before)
        EXPECT_TRUE(player.shows((line.empty() ? ">" : "> " + line) + "\r\n"));
    EXPECT_TRUE(player.shows("> "));
    for (const Step& step : steps) {
        player.type(step.keys);
        ASSERT_TRUE(player.shows(step.shown)) << step.shown << " in:\n" << player.screen();
    }
    player.type("exit\r");
    EXPECT_TRUE(player.shows("come back soon!"));
    player.type("\r");
    EXPECT_EQ(player.exit_status(), 0);
    screen = player.screen();
}

// A, X, Alt-U, B on a terminal shows from B on, byte for byte, what A then B
// shows: whether X was a move, a death, a fight or a dialogue left halfway.
// Every other scenario sends Alt-U as Esc, then u, as a terminal may.
TEST(TakeBackOnATerminal, AltUGoesBackAsIfTheCommandWasNeverTyped) {
    const std::vector<TakeBackScenario> all = scenarios();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const TakeBackScenario& c = all[i];
        SCOPED_TRACE(c.name);
        Steps taken;
        for (const TypedStep& step : c.taken) taken.push_back(keys_for(step));
        if (i % 2 == 0) {
            taken.push_back({c.partial + std::string(kAltU), c.took_back});
        } else {
            taken.push_back({c.partial + "\x1b", ""});
            taken.push_back({"u", c.took_back});
        }
        Steps after;
        for (const TypedStep& step : c.after) after.push_back(keys_for(step));
        TempDir straight_folder;
        TempDir back_folder;
        std::string straight;
        play(c.before, after, straight_folder, straight);
        Steps with_x = taken;
        with_x.insert(with_x.end(), after.begin(), after.end());
        std::string back;
        play(c.before, with_x, back_folder, back);
        // From the prompt where B's first command was typed on.
        const std::string b_typed = "> " + c.after.front().line + "\r\n";
        // A row that went wrong leaves the others to be played.
        if (straight.rfind(b_typed) == std::string::npos ||
            back.rfind(b_typed) == std::string::npos) {
            ADD_FAILURE() << "B's first command was never shown";
            continue;
        }
        const std::string from_b = back.substr(back.rfind(b_typed));
        EXPECT_EQ(from_b, straight.substr(straight.rfind(b_typed)));
        EXPECT_THAT(from_b, HasSubstr("You are carrying"));
    }
}

// After a move taken back, the kept moment is the one gone back to, even
// after a death, which had dropped it.
TEST(TakeBackOnATerminal, TheKeptMomentIsTheMomentGoneBackTo) {
    TempDir folder;
    TerminalPlayer player(folder.path(), {"--seed=5"});
    ASSERT_TRUE(player.enters_the_jungle());
    player.type("look pocket\r");
    ASSERT_TRUE(player.shows("radio"));
    player.type("climb\r");
    ASSERT_TRUE(player.shows("out of reach"));
    player.type("jump\r");
    ASSERT_TRUE(player.shows("anything else to exit"));
    player.type(kAltU);
    ASSERT_TRUE(player.shows("[Took back: jump]"));
    player.type(kAltU);
    ASSERT_TRUE(player.shows("[Took back: climb]"));
    player.type("exit\r");
    ASSERT_TRUE(player.shows("To come back here"));
    player.type("\r");
    ASSERT_EQ(player.exit_status(), 0);
    const Moment kept =
        read_moment(contents(folder.path() / "state" / "thornwallowtrail" / "place"));
    EXPECT_EQ(kept.scene, "InitialScene");
    EXPECT_EQ(kept.record->score, 1);
}

// A transcript written on a terminal where moves were taken back, at a
// command and inside a dialogue, replays through pipes into the same
// transcript, line for line after the header.
TEST(TakeBackOnATerminal, ItsTranscriptReplaysExactlyThroughPipes) {
    TempDir folder;
    const fs::path played = folder.path() / "played.txt";
    {
        TerminalPlayer player(folder.path(), {"--seed=2333", "--transcript=" + played.string()});
        ASSERT_TRUE(player.enters_the_jungle());
        const Steps steps{{"look pocket\r", "radio"},
                          {std::string(kAltU), "[Took back: look pocket]"},
                          {"climb\r", "out of reach"},
                          {"save game\r", "Enter the name"},
                          {std::string(kAltU), "[Took back: save game]"},
                          {"look plane\r", "co-pilot"}};
        for (const Step& step : steps) {
            player.type(step.keys);
            ASSERT_TRUE(player.shows(step.shown)) << step.shown;
        }
        player.type("\x04");
        ASSERT_EQ(player.exit_status(), 0);
    }
    RunOptions options;
    options.arguments = {"--replay=" + played.string(), "--transcript=replayed.txt"};
    ASSERT_EQ(run_executable("", folder.path(), options).exit_status, 0);
    const std::string original = contents(played);
    const std::string replayed = contents(folder.path() / "replayed.txt");
    EXPECT_THAT(original, HasSubstr("\n< took back\n"));
    EXPECT_EQ(replayed.substr(replayed.find('\n')), original.substr(original.find('\n')));
}

}  // namespace
}  // namespace thornwallowtrail::test
