// Drives the executable in tmux panes, through fork and pipes.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "support/run_executable.h"
#include "support/session.h"

extern char** environ;

namespace thornwallowtrail::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

// Runs a program and returns what it printed; empty if it could not run.
std::string output_of(const std::vector<std::string>& command) {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0)
        return "";
    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int devnull = ::open("/dev/null", O_RDONLY);
        ::dup2(devnull, STDIN_FILENO);
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(out[1], STDERR_FILENO);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(out[0], buffer, sizeof buffer)) > 0) text.append(buffer, n);
    ::close(out[0]);
    ::waitpid(pid, nullptr, 0);
    return text;
}

bool have_tmux() {
    return output_of({"tmux", "-V"}).starts_with("tmux ");
}

// The real game in a tmux pane of a known size, on a tmux server of its own
// (its socket in the test's folder), with a home and state folder of its
// own. What the tests look at is what the pane shows, as a player would see
// it. When the game ends the pane shows "[ended N]" with its exit status.
class Screen {
public:
    static constexpr int kColumns = 60;
    static constexpr int kRows = 40;

    explicit Screen(const fs::path& home, std::string environment = "")
        : socket_((home / "tmux.socket").string()), home_(home) {
        const fs::path work = home / "work";
        fs::create_directories(work);
        const std::string game = "cd '" + work.string() + "' && env -u TMUX HOME='" +
                                 home.string() + "' TERM=xterm " + environment + " " +
                                 THORNWALLOWTRAIL_EXECUTABLE +
                                 "; echo \"[ended $?]\"; exec sleep 600";
        tmux({"-f",
              "/dev/null",
              "new-session",
              "-d",
              "-x",
              std::to_string(kColumns),
              "-y",
              std::to_string(kRows),
              "sh",
              "-c",
              game,
              ";",
              "set",
              "-g",
              "scroll-on-clear",
              "off",
              ";",
              "set",
              "-g",
              "history-limit",
              "5000"});
    }
    ~Screen() { tmux({"kill-server"}); }
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    std::string tmux(std::vector<std::string> arguments) const {
        arguments.insert(arguments.begin(), {"tmux", "-S", socket_});
        return output_of(arguments);
    }
    // The rows shown now; lines the terminal wrapped are joined, lines the
    // game broke are not.
    std::string shown() const { return tmux({"capture-pane", "-p", "-J"}); }
    // Everything, the scrollback first.
    std::string everything() const { return tmux({"capture-pane", "-p", "-J", "-S", "-"}); }
    // Literal text, then Enter if asked.
    void type(const std::string& text) const { tmux({"send-keys", "-l", text}); }
    void press(const std::string& key) const { tmux({"send-keys", key}); }

    // Waits, up to a deadline, until the screen (or with `scrolled`, the
    // scrollback too) shows the text.
    bool shows(std::string_view text, bool scrolled = false) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            if ((scrolled ? everything() : shown()).find(text) != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    // Waits until the game reads a line in its editor (the terminal is then
    // out of canonical mode), so that keys typed now are edited, not echoed
    // by the terminal on their own.
    bool editing() const {
        const std::string tty = tmux({"display", "-p", "#{pane_tty}"});
        const int fd =
            ::open(tty.substr(0, tty.find('\n')).c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
        bool raw = false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (fd >= 0 && !raw && std::chrono::steady_clock::now() < deadline) {
            termios modes{};
            raw = ::tcgetattr(fd, &modes) == 0 && (modes.c_lflag & ICANON) == 0;
            if (!raw)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (fd >= 0)
            ::close(fd);
        return raw;
    }
    // The row the cursor is on, as shown.
    std::string cursor_row() const {
        const int y = std::stoi(tmux({"display", "-p", "#{cursor_y}"}));
        std::istringstream rows(tmux({"capture-pane", "-p", "-N"}));
        std::string row;
        for (int i = 0; i <= y && std::getline(rows, row); ++i) {
        }
        return row;
    }
    int cursor_x() const { return std::stoi(tmux({"display", "-p", "#{cursor_x}"})); }
    // The pid of the game: the only child of the pane's shell.
    pid_t game_pid() const {
        const std::string shell = tmux({"display", "-p", "#{pane_pid}"});
        std::ifstream children("/proc/" + std::to_string(std::stoi(shell)) + "/task/" +
                               std::to_string(std::stoi(shell)) + "/children");
        pid_t pid = -1;
        children >> pid;
        return pid;
    }

    // Past the two Enters of the opening, at the first command.
    void start_playing() const {
        ASSERT_TRUE(shows("Press Enter to begin...")) << shown();
        ASSERT_TRUE(editing());
        press("Enter");
        ASSERT_TRUE(shows("Press Enter...")) << shown();
        ASSERT_TRUE(editing());
        press("Enter");
        ASSERT_TRUE(shows("Thick jungle is all around", true)) << shown();
        ASSERT_TRUE(editing());
    }
    void command(const std::string& line) const {
        ASSERT_TRUE(editing());
        type(line);
        press("Enter");
    }

private:
    std::string socket_;
    fs::path home_;
};

class TerminalScreen : public ::testing::Test {
protected:
    void SetUp() override {
        if (!have_tmux())
            GTEST_SKIP() << "tmux is not installed";
    }
    TempDir home;
    // Where the history goes when XDG_STATE_HOME names a folder.
    std::string state_home() const { return state_in(home); }
    // A state folder of a game's own, where no kept game is offered first.
    static std::string state_in(const TempDir& folder) {
        return "XDG_STATE_HOME='" + (folder.path() / "state").string() + "'";
    }
};

TEST_F(TerminalScreen, WrapsProseAtABlankButNeverAPicture) {
    Screen screen(home.path(), state_home());
    ASSERT_TRUE(screen.shows("Press Enter to begin...")) << screen.shown();
    ASSERT_TRUE(screen.editing());
    screen.press("Enter");
    ASSERT_TRUE(screen.shows("Press Enter...")) << screen.shown();
    const std::string shown = screen.shown();
    // 84 columns of prose, broken by the game at the last blank that fits.
    EXPECT_THAT(shown, HasSubstr("\nYour plane crashed in a dense jungle, you are thrown from\n"
                                 "your plane in the crash...\n"));
    // A 64-column row of the crash picture, only wrapped by the terminal.
    EXPECT_THAT(shown,
                HasSubstr("\n                          ( ) )        /  o  |_______\\=====\n"));
}

TEST_F(TerminalScreen, ThroughAPipeTheSameProseIsOneLine) {
    ProgramRun run = run_executable("\n\n", home.path());
    EXPECT_THAT(run.output, HasSubstr("\nYour plane crashed in a dense jungle, you are thrown from "
                                      "your plane in the crash...\n"));
}

TEST_F(TerminalScreen, AClearKeepsTheOldScreenInTheScrollback) {
    Screen screen(home.path(), state_home());
    screen.start_playing();
    // The screen was cleared before the jungle: the cursor went to the top.
    EXPECT_THAT(screen.shown(), Not(HasSubstr("Press Enter...")));
    const std::string everything = screen.everything();
    EXPECT_THAT(everything, HasSubstr("Press Enter to begin...\n"));
    EXPECT_THAT(everything, HasSubstr("your plane in the crash...\n"));
    EXPECT_LT(everything.find("Press Enter..."), everything.find("Thick jungle is all around"));
}

TEST_F(TerminalScreen, PromptsForACommandButNotForAnAnswer) {
    Screen screen(home.path(), state_home());
    screen.start_playing();
    EXPECT_EQ(screen.cursor_row(), "> ");
    EXPECT_EQ(screen.cursor_x(), 2);
    screen.command("save game");
    ASSERT_TRUE(screen.shows("Enter the name of your game to save:")) << screen.shown();
    ASSERT_TRUE(screen.editing());
    screen.type("first");
    ASSERT_TRUE(screen.shows("\nfirst\n")) << screen.shown();
    EXPECT_EQ(screen.cursor_row(), "first");
    screen.press("Enter");
    ASSERT_TRUE(screen.shows("Your game was saved succesfully")) << screen.shown();
    screen.command("exit");
    ASSERT_TRUE(
        screen.shows("Thanks for playing, come back soon!\nTo come back here, start the game "
                     "again the same way.\n(Press Enter to leave)"))
        << screen.shown();
    ASSERT_TRUE(screen.editing());
    screen.press("Enter");
    EXPECT_TRUE(screen.shows("\n[ended 0]")) << screen.shown();
}

TEST_F(TerminalScreen, CtrlDEndsTheGameOnAFreshLine) {
    for (const bool at_a_command : {true, false}) {
        TempDir other_home;
        Screen screen(other_home.path(), state_in(other_home));
        screen.start_playing();
        if (!at_a_command) {
            screen.command("save game");
            ASSERT_TRUE(screen.shows("Enter the name of your game to save:")) << screen.shown();
            ASSERT_TRUE(screen.editing());
        }
        screen.press("C-d");
        // What the shell prints next starts a line of its own.
        ASSERT_TRUE(screen.shows("\n[ended 0]")) << screen.shown();
    }
}

TEST_F(TerminalScreen, CommandsAreRecalledInTheNextRunButAnswersAreNot) {
    {
        Screen screen(home.path(), state_home());
        screen.start_playing();
        screen.command("look tree");
        ASSERT_TRUE(screen.shows("There are all kinds of interesting trees")) << screen.shown();
        screen.command("save game");
        ASSERT_TRUE(screen.shows("Enter the name of your game to save:")) << screen.shown();
        screen.command("first");
        ASSERT_TRUE(screen.shows("Your game was saved succesfully")) << screen.shown();
        // Killed, not ended: what was typed is kept all the same.
        ASSERT_TRUE(screen.editing());
        ::kill(screen.game_pid(), SIGKILL);
        ASSERT_TRUE(screen.shows("[ended 137]")) << screen.shown();
    }
    const fs::path file = home.path() / "state" / "thornwallowtrail" / "history";
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(file.parent_path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // The next run: the same state folder, a tmux server of its own, and no
    // kept game to be offered first.
    fs::remove(file.parent_path() / "place");
    TempDir next_home;
    Screen screen(next_home.path(), state_home());
    screen.start_playing();
    screen.press("Up");
    ASSERT_TRUE(screen.shows("> save game")) << screen.shown();
    screen.press("Up");
    ASSERT_TRUE(screen.shows("> look tree")) << screen.shown();
    screen.press("Enter");
    EXPECT_TRUE(screen.shows("There are all kinds of interesting trees")) << screen.shown();
    EXPECT_THAT(screen.everything(), Not(HasSubstr("> first")));
}

// Without XDG_STATE_HOME, or with one that is not an absolute path, the
// history is kept under the home folder.
TEST_F(TerminalScreen, HistoryFallsBackToTheHomeFolder) {
    {
        Screen screen(home.path(), "XDG_STATE_HOME=relative/state");
        screen.start_playing();
        screen.command("look tree");
        ASSERT_TRUE(screen.shows("There are all kinds of interesting trees")) << screen.shown();
        ASSERT_TRUE(screen.editing());
        screen.press("C-d");
        ASSERT_TRUE(screen.shows("[ended 0]")) << screen.shown();
    }
    std::ifstream file(home.path() / ".local" / "state" / "thornwallowtrail" / "history");
    std::string kept((std::istreambuf_iterator<char>(file)), {});
    EXPECT_EQ(kept, "look tree\n");
    EXPECT_FALSE(fs::exists(home.path() / "work" / "relative"));
}

// A signal sent to the game alone ends the game alone: the script that
// started it goes on, and finds its terminal as it was.
TEST_F(TerminalScreen, ASignalToTheGameEndsOnlyTheGame) {
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        TempDir other_home;
        Screen screen(other_home.path(), state_in(other_home));
        screen.start_playing();
        ASSERT_TRUE(screen.editing());
        ::kill(screen.game_pid(), signal);
        ASSERT_TRUE(screen.shows("[ended " + std::to_string(128 + signal) + "]")) << signal << "\n"
                                                                                  << screen.shown();
        const std::string tty = screen.tmux({"display", "-p", "#{pane_tty}"});
        const int fd = ::open(tty.substr(0, tty.find('\n')).c_str(), O_RDONLY | O_NOCTTY);
        termios modes{};
        ASSERT_EQ(::tcgetattr(fd, &modes), 0);
        ::close(fd);
        EXPECT_NE(modes.c_lflag & ICANON, 0u) << signal;
        EXPECT_NE(modes.c_lflag & ECHO, 0u) << signal;
    }
}

// Where the game leads its own session nobody could continue it after
// Ctrl-Z: the stop is not carried out and the line being typed goes on.
TEST_F(TerminalScreen, CtrlZWhereNoShellCanContinueTheGameLeavesItPlaying) {
    Screen screen(home.path(), state_home());
    screen.start_playing();
    screen.type("look");
    ASSERT_TRUE(screen.shows("> look")) << screen.shown();
    screen.press("C-z");
    screen.type(" tree");
    screen.press("Enter");
    EXPECT_TRUE(screen.shows("There are all kinds of interesting trees")) << screen.shown();
    EXPECT_THAT(screen.shown(), Not(HasSubstr("[ended")));
}

}  // namespace
}  // namespace thornwallowtrail::test
