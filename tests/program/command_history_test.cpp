// Drives the executable through pseudo-terminals.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>

#include "support/session.h"
#include "support/terminal_player.h"

namespace thornwallowtrail::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

constexpr std::size_t kMiB = 1024 * 1024;
constexpr std::string_view kUp = "\x1b[A";

// Where the game keeps the history when its state folder is the test's.
fs::path history_in(const TempDir& folder) {
    return folder.path() / "state" / "thornwallowtrail" / "history";
}

// The most a game may take in KiB, well under the 96 MiB a whole read of the
// largest history below would: AddressSanitizer keeps freed memory aside a
// while, which counts in a sanitized game's peak.
#if defined(__SANITIZE_ADDRESS__)
constexpr long kMostMemory = 80 * 1024;
#else
constexpr long kMostMemory = 64 * 1024;
#endif

// Whatever stands at the history path, the game starts at once, plays, and
// its memory stays small.
TEST(CommandHistory, AnyFileAtTheHistoryPathLetsTheGamePlayPromptly) {
    struct Case {
        std::string name;
        std::function<void(const fs::path&)> make;
    };
    const Case cases[] = {
        {"FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
        {"directory", [](const fs::path& p) { fs::create_directory(p); }},
        {"96 MiB on one line",
         [](const fs::path& p) {
             std::ofstream file(p, std::ios::binary);
             const std::string chunk(kMiB, 'x');
             for (int i = 0; i < 96; ++i) file << chunk;
         }},
    };
    for (const Case& c : cases) {
        TempDir folder;
        fs::create_directories(history_in(folder).parent_path());
        c.make(history_in(folder));
        const auto started = std::chrono::steady_clock::now();
        TerminalPlayer player(folder.path());
        ASSERT_TRUE(player.enters_the_jungle()) << c.name << player.screen();
        player.type("look tree\r");
        ASSERT_TRUE(player.shows("There are all kinds of interesting trees")) << c.name;
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5)) << c.name;
        EXPECT_GT(player.peak_memory(), 0) << c.name;
        // Well under the file's size, with room for the sanitizers' own.
        EXPECT_LT(player.peak_memory(), kMostMemory) << c.name << ", in KiB";
        player.type("\x04");
        EXPECT_EQ(player.exit_status(), 0) << c.name;
    }
}

// Only the last 1,000 commands are kept, and a command over 4 KiB not at all.
TEST(CommandHistory, KeepsTheLastThousandCommandsOfAtMostFourKibibytes) {
    TempDir folder;
    fs::create_directories(history_in(folder).parent_path());
    std::string kept;
    for (int i = 0; i < 1500; ++i) kept += "look " + std::to_string(i) + "\n";
    const std::string too_long = "look " + std::string(4 * 1024, 'x');
    std::ofstream(history_in(folder), std::ios::binary) << kept << too_long << "\n";

    TerminalPlayer player(folder.path());
    ASSERT_TRUE(player.enters_the_jungle());
    player.type(kUp);
    ASSERT_TRUE(player.shows("look 1499")) << player.screen();
    player.type("\r");
    ASSERT_TRUE(player.shows("You cant do that"));
    player.type(too_long + "\r");
    ASSERT_TRUE(player.shows("You cant do that"));
    player.type("look tree\r");
    ASSERT_TRUE(player.shows("There are all kinds of interesting trees"));
    player.type("\x04");
    EXPECT_EQ(player.exit_status(), 0);

    std::string expected;
    for (int i = 501; i < 1500; ++i) expected += "look " + std::to_string(i) + "\n";
    EXPECT_EQ(contents(history_in(folder)), expected + "look tree\n");
}

// Two games at once: each write adds to what the other wrote.
TEST(CommandHistory, TwoGamesAtOnceKeepEachOthersCommands) {
    TempDir folder;
    TerminalPlayer a(folder.path());
    TerminalPlayer b(folder.path());
    ASSERT_TRUE(a.enters_the_jungle());
    ASSERT_TRUE(b.enters_the_jungle());
    for (auto [player, command] : {std::pair{&a, "alpha1"}, {&b, "beta1"}, {&a, "alpha2"}}) {
        player->type(std::string(command) + "\r");
        ASSERT_TRUE(player->shows("You cant do that")) << command;
    }
    a.type("\x04");
    b.type("\x04");
    EXPECT_EQ(a.exit_status(), 0);
    EXPECT_EQ(b.exit_status(), 0);
    EXPECT_EQ(contents(history_in(folder)), "alpha1\nbeta1\nalpha2\n");
}

// The history's lock, taken as another program would hold it; -1 if it
// cannot be had.
int hold_history_lock(const TempDir& folder) {
    fs::create_directories(history_in(folder).parent_path());
    const fs::path lock_file = history_in(folder).parent_path() / "history.lock";
    const int lock = ::open(lock_file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock >= 0 && ::flock(lock, LOCK_EX) != 0) {
        ::close(lock);
        return -1;
    }
    return lock;
}

// A lock that another program never lets go of delays a game by a moment,
// once, and the commands are kept all the same.
TEST(CommandHistory, ALockNeverLetGoOfDoesNotStopTheGame) {
    TempDir folder;
    const int lock = hold_history_lock(folder);
    ASSERT_GE(lock, 0);
    TerminalPlayer player(folder.path());
    ASSERT_TRUE(player.enters_the_jungle());
    player.type("look tree\r");
    ASSERT_TRUE(player.shows("There are all kinds of interesting trees")) << player.screen();
    player.type("alpha\r");
    ASSERT_TRUE(player.shows("You cant do that")) << player.screen();
    player.type("\x04");
    EXPECT_EQ(player.exit_status(), 0);
    EXPECT_EQ(contents(history_in(folder)), "look tree\nalpha\n");
    ::close(lock);
}

// Keys typed while the game waits for the lock are read afterwards as they
// were typed: a Ctrl-D still ends the game.
TEST(CommandHistory, CtrlDTypedWhileTheLockIsAwaitedEndsTheGame) {
    TempDir folder;
    const int lock = hold_history_lock(folder);
    ASSERT_GE(lock, 0);
    TerminalPlayer player(folder.path());
    ASSERT_TRUE(player.enters_the_jungle());
    player.type("alpha\r");
    player.type("\x04");  // typing waits a moment first: the game waits for the lock a second
    EXPECT_EQ(player.exit_status_within(std::chrono::seconds(5)), 0) << player.screen();
    ::close(lock);
    EXPECT_EQ(contents(history_in(folder)), "alpha\n");
}

}  // namespace
}  // namespace thornwallowtrail::test
