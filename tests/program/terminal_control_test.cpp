// Drives the executable through a pseudo-terminal and pipes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

#include "support/run_executable.h"
#include "support/session.h"
#include "support/terminal_player.h"
#include "support/walkthrough.h"
#include "transcript/transcript_format.h"

namespace thornwallowtrail::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

// A seed whose draws let the walkthrough through to the woodsman's knock
// knock joke.
constexpr std::uint64_t kKindSeed = 2333;

// A transcript that plays the walkthrough up to "whos there?" and then,
// when given, answers with the line.
void write_transcript(const fs::path& file, const std::string* answer) {
    std::ofstream out(file, std::ios::binary);
    out << transcript_header("1.0.0", kKindSeed, std::chrono::system_clock::now());
    Lines typed = concat({to_the_plane, to_the_cave, through_the_maze});
    typed.insert(typed.end(), to_the_cliff.begin(), to_the_cliff.begin() + 9);
    if (answer != nullptr)
        typed.push_back(*answer);
    for (const std::string& line : typed) out << typed_line(line);
}

// A line that retitles a terminal, recolours it and starts an 8-bit escape
// sequence in both ways a terminal may read one.
const std::string kHostile =
    "\x1b]2;title\x07\x1b[31m\xc2\x9b"
    "1mLettuce\x9b"
    "4m\xe9";

// A locale whose characters are single bytes, made for the test in its
// folder; false where the system cannot make one.
bool make_latin1_locale(const fs::path& folder) {
    const std::string command = "localedef -i en_US -f ISO-8859-1 '" +
                                (folder / "en_US.ISO-8859-1").string() + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// On a terminal, the replay's echo of a typed line and the woodsman's echo of
// it show its control characters as '?', as the locale reads the bytes; in
// UTF-8 (which the game takes C for) every byte outside a character too.
TEST(TerminalControl, AReplayedLineCannotActOnTheTerminal) {
    struct Case {
        std::string name;
        std::string locale;
        std::string shown;
        std::string c1;  // the control U+009B as this terminal reads it
    };
    const Case cases[] = {
        {"UTF-8", "C.UTF-8", "?]2;title??[31m?1mLettuce?4m?", "\x9b"},
        {"C", "C", "?]2;title??[31m?1mLettuce?4m?", "\x9b"},
        {"single bytes", "en_US.ISO-8859-1", "?]2;title??[31m\xc2?1mLettuce?4m\xe9", "\x9b"},
    };
    for (const Case& c : cases) {
        TempDir folder;
        TerminalPlayer::Environment environment{{"LC_ALL", c.locale}};
        if (c.locale.ends_with("ISO-8859-1")) {
            if (!make_latin1_locale(folder.path()))
                GTEST_SKIP() << "localedef cannot make a Latin-1 locale";
            environment.emplace_back("LOCPATH", folder.path().string());
        }
        write_transcript(folder.path() / "t.txt", &kHostile);
        TerminalPlayer player(folder.path(), {"--replay=t.txt"}, environment);
        ASSERT_TRUE(player.shows("whos there?")) << c.name;
        ASSERT_TRUE(player.shows("> " + c.shown)) << c.name << player.screen();
        ASSERT_TRUE(player.shows(c.shown + " who")) << c.name << player.screen();
        for (const std::string& control :
             {std::string("\x1b]"), std::string("\x07"), std::string("\x1b[31m"), c.c1})
            EXPECT_THAT(player.screen(), Not(HasSubstr(control))) << c.name;
        player.type("\x04");
        EXPECT_EQ(player.exit_status(), 0) << c.name;
    }
}

// A saved game's name is listed on a terminal as valid text too, while the
// file keeps its name.
TEST(TerminalControl, ASavedGamesNameOutsideUtf8IsListedAsText) {
    TempDir folder;
    const fs::path saves = folder.path() / "lib" / "saved_games";
    fs::create_directories(saves);
    const std::string name =
        "\x9b"
        "2J\x9b"
        "31mevil\xff";
    std::ofstream(saves / name) << "{}";
    TerminalPlayer player(folder.path(), {}, {{"LC_ALL", "C"}});
    ASSERT_TRUE(player.enters_the_jungle());
    player.type("load game\r");
    ASSERT_TRUE(player.shows("1: ?2J?31mevil?\r\n")) << player.screen();
    EXPECT_THAT(player.screen(), Not(HasSubstr("\x9b")));
    player.type("99\r");
    player.type("\x04");
    EXPECT_EQ(player.exit_status(), 0);
    EXPECT_TRUE(fs::exists(saves / name));
}

// A line typed at the terminal is echoed the same way; libedit's Ctrl-V
// takes the escape into the line.
TEST(TerminalControl, AnEchoedTypedLineCannotActOnTheTerminal) {
    TempDir folder;
    write_transcript(folder.path() / "t.txt", nullptr);
    TerminalPlayer player(folder.path(), {"--replay=t.txt"}, {{"LC_ALL", "C.UTF-8"}});
    ASSERT_TRUE(player.shows("whos there?"));
    player.type("\x16\x1b[31mLettuce\r");
    ASSERT_TRUE(player.shows("?[31mLettuce who")) << player.screen();
    EXPECT_THAT(player.screen(), Not(HasSubstr("\x1b[31m")));
    player.type("\x04");
    EXPECT_EQ(player.exit_status(), 0);
}

// Through a pipe, and in the transcript, every byte stays as it was typed.
TEST(TerminalControl, ThroughAPipeTheBytesStay) {
    TempDir folder;
    write_transcript(folder.path() / "t.txt", &kHostile);
    RunOptions options;
    options.arguments = {"--replay=t.txt", "--transcript=again.txt"};
    const ProgramRun run = run_executable("", folder.path(), options);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_THAT(run.output, HasSubstr("\n> " + kHostile + "\n" + kHostile + " who\n"));
    EXPECT_THAT(contents(folder.path() / "again.txt"),
                HasSubstr("\n> " + kHostile + "\n| " + kHostile + " who\n"));
}

}  // namespace
}  // namespace thornwallowtrail::test
