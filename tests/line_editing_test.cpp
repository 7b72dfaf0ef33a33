// Linux only: drives the executable through a pseudo-terminal.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "support/session.h"

namespace thornwallowtrail::test {
namespace {

// The real game in a pseudo-terminal, typed at like a player would.
class TerminalPlayer {
public:
    explicit TerminalPlayer(const std::filesystem::path& folder) {
        struct winsize size {};
        size.ws_row = 50;
        size.ws_col = 120;
        pid_ = forkpty(&terminal_, nullptr, nullptr, &size);
        if (pid_ == 0) {
            if (chdir(folder.c_str()) != 0)
                _exit(127);
            setenv("TERM", "xterm", 1);  // libedit needs to know the keys
            // The command history goes to the test's folder, never the user's.
            setenv("HOME", folder.c_str(), 1);
            setenv("XDG_STATE_HOME", (folder / "state").c_str(), 1);
            execl(THORNWALLOWTRAIL_EXECUTABLE, "thornwallowtrail", static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~TerminalPlayer() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (terminal_ >= 0)
            close(terminal_);
    }

    bool started() const { return pid_ > 0; }
    // Keys come at a person's pace: typed before the game reads, they would
    // reach the terminal before libedit has taken it over.
    void type(std::string_view keys) {
        usleep(150 * 1000);
        if (write(terminal_, keys.data(), keys.size()) < 0)
            ADD_FAILURE() << "cannot type";
    }
    // Reads what the game shows until the text appears after what was seen
    // before, or a few seconds pass.
    bool shows(std::string_view text) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (screen_.find(text, seen_) == std::string::npos) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            pollfd ready{terminal_, POLLIN, 0};
            if (poll(&ready, 1, 100) <= 0)
                continue;
            char buffer[4096];
            ssize_t n = read(terminal_, buffer, sizeof buffer);
            if (n <= 0)
                return false;
            screen_.append(buffer, static_cast<std::size_t>(n));
        }
        seen_ = screen_.find(text, seen_) + text.size();
        return true;
    }
    // Started, past the two opening screens and at the first command.
    bool enters_the_jungle() {
        if (!started() || !shows("Press Enter to begin..."))
            return false;
        type("\r");
        if (!shows("Press Enter..."))
            return false;
        type("\r");
        return shows("Thick jungle is all around");
    }
    int exit_status() {
        int status = 0;
        waitpid(pid_, &status, 0);
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    const std::string& screen() const { return screen_; }

private:
    int terminal_ = -1;
    pid_t pid_ = -1;
    bool exited_ = false;
    std::string screen_;
    std::size_t seen_ = 0;
};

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

}  // namespace
}  // namespace thornwallowtrail::test
