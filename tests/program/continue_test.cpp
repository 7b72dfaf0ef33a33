// Drives the executable through pseudo-terminals and pipes.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "saves/kept_moment.h"
#include "support/lines.h"
#include "support/run_executable.h"
#include "support/session.h"
#include "support/terminal_player.h"

namespace thornwallowtrail::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// Where the game keeps its moment when the state folder is the test's, as
// TerminalPlayer makes it.
fs::path kept_file_in(const TempDir& folder) {
    return folder.path() / "state" / "thornwallowtrail" / "place";
}

// A game through pipes with the test's folder as its state folder.
ProgramRun run_in(const TempDir& folder, std::vector<std::string> arguments, const Lines& input) {
    std::string text;
    for (const std::string& line : input) text += line + "\n";
    ::setenv("XDG_STATE_HOME", (folder.path() / "state").c_str(), 1);
    RunOptions options;
    options.arguments = std::move(arguments);
    ProgramRun run = run_executable(text, folder.path(), options);
    ::unsetenv("XDG_STATE_HOME");
    return run;
}

// The transcript from its n-th typed line on.
std::string from_typed(const std::string& transcript, std::size_t n) {
    std::size_t at = 0;
    for (std::size_t seen = 0; (at = transcript.find("\n>", at)) != std::string::npos; ++at) {
        const char after = at + 2 < transcript.size() ? transcript[at + 2] : '\n';
        if ((after == ' ' || after == '\n') && seen++ == n)
            return transcript.substr(at + 1);
    }
    return "";
}

// Played on a terminal and left by "exit", then continued through pipes: from
// the first line typed after, the transcript is the one of the same lines
// played straight through, the status with the same score and items.
TEST(Continue, ExitOnATerminalThenContinueGoesOnAsIfNeverStopped) {
    const Lines b{"status", "look pocket", "climb", "look tree", "climb", "jump", "s", "", ""};
    TempDir straight;
    ASSERT_EQ(run_in(straight, {"--seed=2333", "--transcript=t.txt"},
                     concat({{"", "", "climb", "look plane"}, b}))
                  .exit_status,
              0);

    TempDir folder;
    {
        TerminalPlayer player(folder.path(), {"--seed=2333"});
        ASSERT_TRUE(player.enters_the_jungle());
        player.type("climb\r");
        ASSERT_TRUE(player.shows("Your plane is just out of reach"));
        player.type("look plane\r");
        ASSERT_TRUE(player.shows("co-pilot is still alive"));
        player.type("exit\r");
        ASSERT_TRUE(player.shows("To come back here, start the game again the same way."));
        player.type("\r");
        EXPECT_EQ(player.exit_status(), 0);
    }
    struct stat info {};
    ASSERT_EQ(::stat(kept_file_in(folder).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    const ProgramRun continued = run_in(folder, {"--continue", "--transcript=c.txt"}, b);
    EXPECT_EQ(continued.exit_status, 0);
    EXPECT_EQ(continued.errors, "");
    // The screen left, from the jungle up the tree, again.
    EXPECT_THAT(continued.output, StartsWith("Thick jungle is all around"));
    EXPECT_THAT(continued.output, HasSubstr("co-pilot is still alive"));
    const std::string transcript = contents(folder.path() / "c.txt");
    EXPECT_THAT(transcript, HasSubstr(", continued\n"));
    EXPECT_EQ(from_typed(transcript, 0), from_typed(contents(straight.path() / "t.txt"), 4));
    EXPECT_THAT(transcript, HasSubstr("| Score: 2\n"));

    // Pipes keep nothing: the moment is still the one the terminal kept.
    const ProgramRun again = run_in(folder, {"--continue"}, {});
    EXPECT_EQ(again.output, continued.output.substr(0, again.output.size()));
    EXPECT_THAT(again.output, ::testing::EndsWith("plane!\nCongrats! Your score is now: 2\n"));

    // Its transcript alone cannot rebuild the game: no replay takes it.
    const ProgramRun replay = run_in(folder, {"--replay=c.txt"}, {});
    EXPECT_EQ(replay.exit_status, 1);
    EXPECT_THAT(replay.errors, HasSubstr("went on from a place kept by an earlier run"));
}

// "exit", told how to come back, and Enter: the game ends keeping its moment.
void leave_by_exit(TerminalPlayer& player) {
    player.type("exit\r");
    ASSERT_TRUE(player.shows("To come back here"));
    player.type("\r");
    EXPECT_EQ(player.exit_status(), 0);
}

// The scene of the moment kept in the folder.
std::string kept_scene(const TempDir& folder) {
    return read_moment(contents(kept_file_in(folder))).scene;
}

// Dead is dead: the moment is gone before the death screen asks, however the
// game is then left.
TEST(Continue, DeathEndsTheKeptMomentBeforeTheDeathScreenAsks) {
    const struct {
        std::string name;
        std::function<void(TerminalPlayer&)> leave;
        int status;
    } endings[] = {
        {"an answer",
         [](TerminalPlayer& p) { p.type("x\r"), p.shows("come back soon!"), p.type("\r"); }, 0},
        {"Ctrl-D", [](TerminalPlayer& p) { p.type("\x04"); }, 0},
        {"Ctrl-C", [](TerminalPlayer& p) { ::kill(p.pid(), SIGINT); }, 128 + SIGINT},
        {"a closed terminal", [](TerminalPlayer& p) { ::kill(p.pid(), SIGHUP); }, 128 + SIGHUP},
    };
    for (const auto& ending : endings) {
        TempDir folder;
        TerminalPlayer player(folder.path(), {"--seed=5"});
        ASSERT_TRUE(player.enters_the_jungle()) << ending.name;
        player.type("climb\r");
        ASSERT_TRUE(player.shows("Your plane is just out of reach")) << ending.name;
        player.type("jump\r");
        ASSERT_TRUE(player.shows("anything else to exit")) << ending.name;
        EXPECT_FALSE(fs::exists(fs::symlink_status(kept_file_in(folder)))) << ending.name;
        ending.leave(player);
        EXPECT_EQ(player.exit_status(), ending.status) << ending.name;
        EXPECT_FALSE(fs::exists(fs::symlink_status(kept_file_in(folder)))) << ending.name;
    }
}

// A signal that ends the game while its newest moment waits to be written
// leaves that moment, whole, and no temporary beside it.
TEST(Continue, ASignalLeavesTheNewestMomentAndNoTemporary) {
    for (const int signal : {SIGTERM, SIGHUP, SIGINT, SIGPIPE, SIGALRM, SIGUSR1, SIGRTMIN + 1}) {
        TempDir folder;
        TerminalPlayer player(folder.path(), {"--seed=5"});
        ASSERT_TRUE(player.enters_the_jungle()) << signal;
        player.type("climb\r");
        ASSERT_TRUE(player.shows("Your plane is just out of reach")) << signal;
        ::kill(player.pid(), signal);
        EXPECT_EQ(player.exit_status(), 128 + signal);
        EXPECT_EQ(kept_scene(folder), "InTree") << signal;
        for (const auto& entry : fs::directory_iterator(kept_file_in(folder).parent_path()))
            EXPECT_THAT(entry.path().filename().string(), Not(StartsWith(".place"))) << signal;
    }
}

// On a terminal a plain start offers the kept game first: Enter goes on
// with it as --continue does, "new" starts afresh and replaces it from the
// first command on, and the end of input leaves it as it was. Through pipes
// nothing is asked.
TEST(Continue, APlainStartOnATerminalOffersTheKeptGame) {
    TempDir folder;
    {
        TerminalPlayer player(folder.path(), {"--seed=5"});
        ASSERT_TRUE(player.enters_the_jungle());
        player.type("climb\r");
        ASSERT_TRUE(player.shows("Your plane is just out of reach"));
        leave_by_exit(player);
    }
    const std::string kept = contents(kept_file_in(folder));
    // Left by a game that was killed as it wrote.
    const fs::path leftover = kept_file_in(folder).parent_path() / ".place.Ab12Cd";
    std::ofstream(leftover) << "{";

    const ProgramRun piped = run_in(folder, {"--seed=5"}, {"", "", "exit", ""});
    EXPECT_THAT(piped.output, StartsWith("\n"));
    EXPECT_THAT(piped.output, Not(HasSubstr("kept game")));
    EXPECT_EQ(contents(kept_file_in(folder)), kept);
    EXPECT_TRUE(fs::exists(leftover));  // only a game that keeps the moment cleans up

    {
        TerminalPlayer player(folder.path());
        ASSERT_TRUE(
            player.shows("A kept game waits (score 1, left less than a minute ago): "
                         "Enter goes on with it, new starts a new game."));
        EXPECT_THAT(player.screen(), Not(HasSubstr("Press Enter to begin")));
        player.type("\x04");
        EXPECT_EQ(player.exit_status(), 0);
    }
    EXPECT_EQ(contents(kept_file_in(folder)), kept);
    EXPECT_FALSE(fs::exists(leftover));
    {
        TerminalPlayer player(folder.path(), {"--seed=7"});
        ASSERT_TRUE(player.shows("A kept game waits (score 1"));
        player.type("\r");
        ASSERT_TRUE(player.shows("Your plane is just out of reach"));
        EXPECT_THAT(player.screen(), Not(HasSubstr("Press Enter to begin")));
        player.type("status\r");
        ASSERT_TRUE(player.shows("Score: 1"));
        leave_by_exit(player);
    }
    {
        TerminalPlayer player(folder.path());
        ASSERT_TRUE(player.shows("A kept game waits (score 1"));
        player.type("look\r");
        ASSERT_TRUE(player.shows("A kept game waits (score 1"));
        player.type("NEW\r");
        ASSERT_TRUE(player.enters_the_jungle());
        leave_by_exit(player);
    }
    EXPECT_EQ(kept_scene(folder), "InitialScene");
}

// One running game keeps the moment: a second one plays without keeping its
// own, says so once, and asks nothing about the moment the first one holds.
TEST(Continue, ASecondGameAtOnceDoesNotKeepItsMoments) {
    TempDir folder;
    TerminalPlayer first(folder.path(), {"--seed=5"});
    ASSERT_TRUE(first.enters_the_jungle());
    // Written a moment after the command read.
    for (int tries = 0; tries < 100 && !fs::exists(kept_file_in(folder)); ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const std::string kept = contents(kept_file_in(folder));
    ASSERT_NE(kept, "");

    TerminalPlayer second(folder.path(), {"--seed=5"});
    ASSERT_TRUE(
        second.shows("another game that is running keeps its place; this game's is not "
                     "kept"));
    ASSERT_TRUE(second.enters_the_jungle());
    EXPECT_THAT(second.screen(), Not(HasSubstr("kept game")));
    second.type("climb\r");
    ASSERT_TRUE(second.shows("Your plane is just out of reach"));
    second.type("exit\r");
    ASSERT_TRUE(second.shows("Thanks for playing, come back soon!"));
    EXPECT_FALSE(second.shows("To come back here", std::chrono::seconds(1)));
    second.type("\r");
    EXPECT_EQ(second.exit_status(), 0);
    EXPECT_EQ(contents(kept_file_in(folder)), kept);
    const std::string said = "keeps its place";
    const std::string& shown = second.screen();
    EXPECT_EQ(shown.find(said), shown.rfind(said));

    first.type("climb\r");
    ASSERT_TRUE(first.shows("Your plane is just out of reach"));
    leave_by_exit(first);
    EXPECT_EQ(kept_scene(folder), "InTree");
}

TEST(Continue, NothingKeptThroughPipesAndNothingToContinueStartsANewGame) {
    TempDir folder;
    const ProgramRun run = run_in(folder, {"--continue"}, {"", "", "exit", ""});
    EXPECT_EQ(run.errors, "thornwallowtrail: no game was kept to continue; a new game starts\n");
    EXPECT_THAT(run.output, HasSubstr("Press Enter to begin..."));
    EXPECT_THAT(run.output, ::testing::EndsWith("Thanks for playing, come back soon!\n"));
    EXPECT_FALSE(fs::exists(kept_file_in(folder).parent_path()));
}

// A state folder whose path runs through a file holds no kept game: one
// plain sentence says so, and nothing is moved.
TEST(Continue, AStateFolderThatIsAFileIsToldPlainly) {
    TempDir folder;
    fs::create_directories(folder.path() / "state");
    std::ofstream(folder.path() / "state" / "thornwallowtrail") << "not a folder";
    const ProgramRun run = run_in(folder, {"--continue"}, {""});
    EXPECT_EQ(run.errors,
              "thornwallowtrail: no kept game can be looked for (Not a directory); a new game "
              "starts\n");
    EXPECT_THAT(run.output, HasSubstr("Press Enter to begin..."));
}

// Whatever stands where the moment is kept and is no moment is moved aside,
// never over an earlier one, and a new game starts.
TEST(Continue, ARefusedMomentIsMovedAsideAndANewGameStarts) {
    const struct {
        std::string name;
        std::function<void(const fs::path&)> make;
        std::string reason;
    } cases[] = {
        {"not JSON", [](const fs::path& p) { std::ofstream(p) << "{\"kept_place\": "; },
         "not JSON: unexpected end of input at byte 16"},
        {"a saved game", [](const fs::path& p) { std::ofstream(p) << "{\"score\": 1}"; },
         "'score' is no member of a kept place"},
        {"over 1 MiB",
         [](const fs::path& p) { std::ofstream(p) << std::string(1024 * 1024 + 1, ' '); },
         "the file is larger than 1 MiB"},
        {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         "not a regular file"},
        {"a directory", [](const fs::path& p) { fs::create_directory(p); }, "Is a directory"},
    };
    TempDir folder;
    fs::create_directories(kept_file_in(folder).parent_path());
    std::string aside = kept_file_in(folder).string() + ".refused";
    for (const auto& c : cases) {
        c.make(kept_file_in(folder));
        const ProgramRun run = run_in(folder, {"--continue"}, {""});
        EXPECT_EQ(run.errors, "thornwallowtrail: the kept game cannot be continued (" + c.reason +
                                  "); it was moved to '" + aside + "' and a new game starts\n")
            << c.name;
        EXPECT_THAT(run.output, HasSubstr("Press Enter to begin...")) << c.name;
        EXPECT_TRUE(fs::exists(fs::symlink_status(aside))) << c.name;
        EXPECT_FALSE(fs::exists(fs::symlink_status(kept_file_in(folder)))) << c.name;
        aside = kept_file_in(folder).string() + ".refused." + std::to_string(&c - cases + 2);
    }
    EXPECT_EQ(contents(kept_file_in(folder).string() + ".refused"), "{\"kept_place\": ");
}

// Plays on a terminal and leaves by "exit" with the moment kept.
void keep_a_moment(const TempDir& folder, const std::string& command, const std::string& shown) {
    TerminalPlayer player(folder.path(), {"--seed=5"});
    ASSERT_TRUE(player.enters_the_jungle());
    player.type(command + "\r");
    ASSERT_TRUE(player.shows(shown));
    leave_by_exit(player);
}

// A replay never replaces a kept game unasked: it plays without keeping its
// own moment and says so once. With nothing kept, it keeps its moment, and
// the way back it names is a start without the replay.
TEST(Continue, AReplayLeavesAKeptGameAsItIs) {
    TempDir folder;
    // Its typed lines end at the death screen, which the replay then asks.
    ASSERT_EQ(
        run_in(folder, {"--seed=5", "--transcript=t.txt"}, {"", "", "climb", "jump"}).exit_status,
        0);
    keep_a_moment(folder, "look pocket", "radio");
    const std::string kept = contents(kept_file_in(folder));
    {
        TerminalPlayer player(folder.path(), {"--replay=t.txt"});
        ASSERT_TRUE(
            player.shows("thornwallowtrail: a game is kept from an earlier run; this replay "
                         "leaves it as it is and keeps no place of its own"));
        ASSERT_TRUE(player.shows("anything else to exit"));
        EXPECT_THAT(player.screen(), Not(HasSubstr("A kept game waits")));
        player.type("x\r");
        ASSERT_TRUE(player.shows("come back soon!"));
        player.type("\r");
        EXPECT_EQ(player.exit_status(), 0);
    }
    EXPECT_EQ(contents(kept_file_in(folder)), kept);

    ASSERT_EQ(
        run_in(folder, {"--seed=5", "--transcript=u.txt"}, {"", "", "climb", "exit"}).exit_status,
        0);
    fs::remove(kept_file_in(folder));
    TerminalPlayer player(folder.path(), {"--replay=u.txt"});
    ASSERT_TRUE(player.shows("To come back here, start the game again without --replay."));
    player.type("\r");
    EXPECT_EQ(player.exit_status(), 0);
    EXPECT_EQ(kept_scene(folder), "InTree");
}

// A plain start that cannot read the kept moment moves it aside, says so in
// one line, and only then keeps the new game's moment.
TEST(Continue, APlainStartMovesAnUnreadableMomentAsideBeforeKeepingItsOwn) {
    const struct {
        std::string name;
        std::function<void(const fs::path&)> make;
        std::string reason;
    } cases[] = {
        {"newer",
         [](const fs::path& p) {
             std::string text = contents(p);
             text.replace(text.find("\"kept_place\": 1"), 15, "\"kept_place\": 2");
             std::ofstream(p, std::ios::trunc) << text;
         },
         "it was kept by a version of the game that keeps it differently"},
        {"over 1 MiB",
         [](const fs::path& p) { std::ofstream(p) << std::string(1024 * 1024 + 1, ' '); },
         "the file is larger than 1 MiB"},
        {"corrupt",
         [](const fs::path& p) { std::ofstream(p, std::ios::trunc) << "{\"kept_place\": "; },
         "not JSON: unexpected end of input at byte 16"},
    };
    for (const auto& c : cases) {
        TempDir folder;
        keep_a_moment(folder, "look pocket", "radio");
        c.make(kept_file_in(folder));
        const std::string refused = contents(kept_file_in(folder));
        const fs::path aside = kept_file_in(folder).string() + ".refused";
        {
            TerminalPlayer player(folder.path(), {"--seed=5"});
            ASSERT_TRUE(player.shows("thornwallowtrail: the kept game cannot be read (" + c.reason +
                                     "); it was moved to '" + aside.string() + "'"))
                << c.name;
            ASSERT_TRUE(player.enters_the_jungle()) << c.name;
            player.type("climb\r");
            ASSERT_TRUE(player.shows("Your plane is just out of reach")) << c.name;
            leave_by_exit(player);
        }
        EXPECT_EQ(contents(aside), refused) << c.name;
        EXPECT_EQ(kept_scene(folder), "InTree") << c.name;
    }
}

// A lock that cannot be taken for another reason than another game keeps
// nothing: the game says why, offers no moment another game may hold, and
// promises no way back.
TEST(Continue, ALockThatCannotBeTakenKeepsNothingAndOffersNothing) {
    TempDir folder;
    keep_a_moment(folder, "look pocket", "radio");
    const std::string kept = contents(kept_file_in(folder));
    const fs::path lock = kept_file_in(folder).parent_path() / "place.lock";
    fs::remove(lock);
    fs::create_directory(lock);
    TerminalPlayer player(folder.path(), {"--seed=5"});
    ASSERT_TRUE(player.shows("thornwallowtrail: this game's place is not kept: '" + lock.string() +
                             "' cannot be opened: Is a directory"));
    ASSERT_TRUE(player.enters_the_jungle());
    EXPECT_THAT(player.screen(), Not(HasSubstr("A kept game waits")));
    EXPECT_THAT(player.screen(), Not(HasSubstr("another game")));
    player.type("climb\r");
    ASSERT_TRUE(player.shows("Your plane is just out of reach"));
    player.type("exit\r");
    ASSERT_TRUE(player.shows("come back soon!"));
    EXPECT_FALSE(player.shows("To come back here", std::chrono::seconds(1)));
    player.type("\r");
    EXPECT_EQ(player.exit_status(), 0);
    EXPECT_EQ(contents(kept_file_in(folder)), kept);
}

// A moment dated far ahead (past 2262, where a clock's nanoseconds end) was
// left no time ago, not tens of thousands of days.
TEST(Continue, AMomentDatedAheadWasLeftLessThanAMinuteAgo) {
    TempDir folder;
    keep_a_moment(folder, "look pocket", "radio");
    const timespec times[2] = {{13569465600LL, 0}, {13569465600LL, 0}};  // 2400
    ASSERT_EQ(::utimensat(AT_FDCWD, kept_file_in(folder).c_str(), times, 0), 0);
    TerminalPlayer player(folder.path());
    ASSERT_TRUE(player.shows("A kept game waits (score 1, left less than a minute ago)"));
    player.type("\x04");
    EXPECT_EQ(player.exit_status(), 0);
}

// What the game says on standard error reaches a terminal as its own lines
// do: a byte from the command line that a terminal would obey is a '?'.
TEST(Continue, AMessageOnATerminalShowsNoRawControlBytes) {
    for (const std::string locale : {"C.UTF-8", "C"}) {
        TempDir folder;
        TerminalPlayer player(folder.path(),
                              {"--replay=bug\x9b"
                               "2J\xff.txt"},
                              {{"LC_ALL", locale}});
        ASSERT_TRUE(player.shows("cannot read 'bug?2J?.txt'")) << locale;
        EXPECT_EQ(player.exit_status(), 1);
        EXPECT_EQ(player.screen().find_first_of("\x9b\xff"), std::string::npos) << locale;
    }
}

}  // namespace
}  // namespace thornwallowtrail::test
