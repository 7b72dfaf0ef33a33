// Drives the executable through a pseudo-terminal.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "support/session.h"
#include "support/terminal_player.h"

namespace thornwallowtrail::test {
namespace {

constexpr std::string_view up = "\x1b[A";
constexpr std::string_view left = "\x1b[D";

TEST(LineEditing, RecallsAndEditsCommandsButNotDialogueAnswers) {
    TempDir folder;
    TerminalPlayer player(folder.path());
    ASSERT_TRUE(player.enters_the_jungle());

    player.type("look tree\r");
    ASSERT_TRUE(
        player.shows("There are all kinds of interesting trees totally blocking your view."));
    player.type("save game\r");
    ASSERT_TRUE(player.shows("Enter the name of your game to save:"));
    player.type("first\r");
    ASSERT_TRUE(player.shows("Your game was saved succesfully"));

    // The last command is "save game", not the name typed inside it.
    player.type(up);
    player.type("\r");
    ASSERT_TRUE(player.shows("Enter the name of your game to save:")) << player.screen();
    player.type("second\r");
    ASSERT_TRUE(player.shows("Your game was saved succesfully"));

    // Two commands back is "look tree"; edited in the middle it is a new line.
    player.type(up);
    player.type(up);
    for (int i = 0; i < 5; ++i) player.type(left);
    player.type("x\r");
    // libedit redraws only what changes, so the answer tells what the line was.
    ASSERT_TRUE(player.shows("look tree")) << player.screen();
    ASSERT_TRUE(player.shows("You cant do that")) << player.screen();

    // Ctrl-W removes the word before the cursor, as in a shell.
    player.type("look bush");
    player.type("\x17");
    player.type("tree\r");
    ASSERT_TRUE(
        player.shows("There are all kinds of interesting trees totally blocking your view."))
        << player.screen();

    // Ctrl-D on an empty line ends the game quietly.
    player.type("\x04");
    EXPECT_EQ(player.exit_status(), 0);
}

// Bytes that are no character of the locale are kept, not dropped: the name
// is saved as typed.
TEST(LineEditing, KeepsTypedBytesThatAreNotUtf8) {
    TempDir folder;
    TerminalPlayer player(folder.path());
    ASSERT_TRUE(player.enters_the_jungle());
    player.type("save game\r");
    ASSERT_TRUE(player.shows("Enter the name of your game to save:"));
    player.type("a\xff\xc3(b\xc3\xa9\r");
    ASSERT_TRUE(player.shows("Your game was saved succesfully")) << player.screen();
    EXPECT_TRUE(
        std::filesystem::exists(folder.path() / "lib" / "saved_games" / "a\xff\xc3(b\xc3\xa9"));
    player.type("\x04");
    EXPECT_EQ(player.exit_status(), 0);
}

// A line typed at the terminal is cut at 1 MiB, as a piped one is: the load
// dialogue quotes what it could not take.
TEST(LineEditing, ATypedLineIsCutAtOneMebibyte) {
    constexpr std::size_t kMiB = 1024 * 1024;
    TempDir folder;
    TerminalPlayer player(folder.path());
    ASSERT_TRUE(player.enters_the_jungle());
    player.type("load game\r");
    ASSERT_TRUE(player.shows("Which game do you want to load?"));
    player.type(std::string(kMiB + 100 * 1024, 'x') + "\r");
    ASSERT_TRUE(player.shows("Did you enter a valid number?", std::chrono::seconds(60)));
    // The quoted line is wrapped at the terminal's width.
    const std::string& screen = player.screen();
    const std::size_t message = screen.rfind("not a number:");
    ASSERT_NE(message, std::string::npos);
    const std::size_t open = screen.find('\'', message);
    const std::size_t close = screen.find('\'', open + 1);
    ASSERT_NE(close, std::string::npos);
    const std::string quoted = screen.substr(open + 1, close - open - 1);
    EXPECT_EQ(std::count(quoted.begin(), quoted.end(), 'x'), static_cast<long>(kMiB));
    EXPECT_EQ(quoted.find_first_not_of("x\r\n"), std::string::npos);
    player.type("\x04");
    EXPECT_EQ(player.exit_status(), 0);
}

}  // namespace
}  // namespace thornwallowtrail::test
