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
#include "support/terminal_player.h"
#include "support/walkthrough.h"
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

// The giant viper met, fought with the knife and beaten, in eight presses of
// Enter, then the status.
Steps the_viper_fought() {
    Steps steps{{"u\r", "4: Knife"}, {"4\r", "Press enter"}};
    for (int round = 1; round < 8; ++round) steps.push_back({"\r", "Press enter"});
    steps.push_back({"\r", "\r\n> "});
    steps.push_back({"status\r", "You are carrying"});
    return steps;
}

// The woodsman insulted, then told three jokes, his answer to each drawn,
// then the status.
Steps the_woodsman_amused() {
    return {{"1\r", "\r\n> "},
            {"3\r", "tell me a joke..."},
            {"why did the chicken cross the road\r", "Type: 'Y' or 'N'?"},
            {"y\r", "tell me a joke..."},
            {"a joke\r", "Type: 'Y' or 'N'?"},
            {"y\r", "tell me a joke..."},
            {"knock knock\r", "whos there?"},
            {"Lettuce\r", "Lettuce who"},
            {"Lettuce in!\r", "Type: 'Y' or 'N'?"},
            {"n\r", "\r\n> "},
            {"status\r", "You are carrying"}};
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
TEST(TakeBackOnATerminal, AltUGoesBackAsIfTheCommandWasNeverTyped) {
    const struct {
        const char* what;
        Lines before;
        Steps taken;
        Steps after;  // its first command is typed nowhere after
    } cases[] = {
        {"a move",
         {"", "", "look pocket"},
         {{"climb\r", "out of reach"}, {std::string(kAltU), "[Took back: climb]"}},
         {{"look plane\r", "\r\n> "}, {"status\r", "You are carrying"}}},
        {"a death",
         {"", "", "look pocket", "climb"},
         {{"jump\r", "Or press Alt-U to take back the move that killed you."},
          {std::string(kAltU), "[Took back: jump]"}},
         {{"look plane\r", "co-pilot"}, {"status\r", "You are carrying"}}},
        {"a fight, with Esc then u",
         up_to_the_viper(),
         {{"u\r", "4: Knife"},
          {"4\r", "Press enter"},
          {"\r", "Press enter"},
          {"\x1b", ""},
          {"u", "[Took back: u]"}},
         the_viper_fought()},
        {"a dialogue",
         {"", ""},
         {{"save game\r", "Enter the name"},
          {"half a na" + std::string(kAltU), "[Took back: save game]"}},
         {{"status\r", "You are carrying"}}},
        {"a weapon's choice",
         up_to_the_viper(),
         {{"u\r", "4: Knife"}, {std::string(kAltU), "[Took back: u]"}},
         the_viper_fought()},
        {"the cupboard's code",
         concat({to_the_plane, {"leave", "1", "1", "take flowers"}}),
         {{"open cupboard\r", "what code do you try?"},
          {"580" + std::string(kAltU), "[Took back: open cupboard]"}},
         {{"open cupboard\r", "what code do you try?"},
          {"58039\r", "pity its not loaded"},
          {"status\r", "You are carrying"}}},
        {"a joke's yes or no",
         concat({to_the_plane, to_the_cave, through_the_maze, {"drop gun", "1", "1"}}),
         {{"3\r", "tell me a joke..."},
          {"why did the chicken cross the road\r", "Type: 'Y' or 'N'?"},
          {std::string(kAltU), "[Took back: 3]"}},
         the_woodsman_amused()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir straight_folder;
        TempDir back_folder;
        std::string straight;
        play(c.before, c.after, straight_folder, straight);
        Steps with_x = c.taken;
        with_x.insert(with_x.end(), c.after.begin(), c.after.end());
        std::string back;
        play(c.before, with_x, back_folder, back);
        // From the prompt where B's first command was typed on.
        const std::string& b = c.after.front().keys;
        const std::string b_typed = "> " + b.substr(0, b.size() - 1) + "\r\n";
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
