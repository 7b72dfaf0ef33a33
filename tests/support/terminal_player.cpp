/*
 * Runs the game as a child process on a pseudo-terminal and drives it by writing keys and
 * searching the bytes that come back. The object owns the child and the terminal's descriptor from
 * the constructor's fork until the destructor. What is read collects in screen_, and seen_ marks
 * how far shows() has matched, so texts are waited for in the order they appear.
 */
#include "support/terminal_player.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <fstream>

namespace thornwallowtrail::test {

TerminalPlayer::TerminalPlayer(const std::filesystem::path& folder,
                               const std::vector<std::string>& arguments,
                               const Environment& environment) {
    // Made before fork: after it, the child only sets up and runs the game.
    std::vector<std::string> words{"thornwallowtrail"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // The pointers lead into the strings in words, so words must not change after this loop.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    struct winsize size {};
    size.ws_row = 50;
    size.ws_col = 120;
    pid_ = forkpty(&terminal_, nullptr, nullptr, &size);
    // Reading a silent game then gives EAGAIN instead of hanging the test.
    if (pid_ > 0)
        fcntl(terminal_, F_SETFL, O_NONBLOCK);
    // The child leaves through _exit, so it does not run the test program's exit handlers or flush
    // its buffers a second time.
    if (pid_ == 0) {
        if (chdir(folder.c_str()) != 0)
            _exit(127);
        // As a shell starts it: the tests' own runs through pipes ignore SIGPIPE.
        signal(SIGPIPE, SIG_DFL);
        setenv("TERM", "xterm", 1);  // libedit needs to know the keys
        setenv("HOME", folder.c_str(), 1);
        setenv("XDG_STATE_HOME", (folder / "state").c_str(), 1);
        // Set last, so a test's own HOME or TERM replaces the values above.
        for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
        execv(THORNWALLOWTRAIL_EXECUTABLE, argv.data());
        _exit(127);
    }
}

TerminalPlayer::~TerminalPlayer() {
    // A child already waited for is skipped, as its number may by now belong to another process.
    if (pid_ > 0 && !exited_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (terminal_ >= 0)
        close(terminal_);
}

void TerminalPlayer::type(std::string_view keys) {
    usleep(150 * 1000);
    // What the game shows meanwhile is read, so that a long paste cannot
    // leave both sides waiting for the other.
    while (!keys.empty()) {
        std::array<pollfd, 1> ready{{{terminal_, POLLIN | POLLOUT, 0}}};
        if (poll(ready.data(), ready.size(), 10 * 1000) <= 0 || !read_shown()) {
            ADD_FAILURE() << "cannot type";
            return;
        }
        if ((ready[0].revents & POLLOUT) == 0)
            continue;
        const ssize_t n = write(terminal_, keys.data(), std::min<std::size_t>(keys.size(), 4096));
        if (n < 0 && errno != EAGAIN) {
            ADD_FAILURE() << "cannot type";
            return;
        }
        // After EAGAIN n is -1 and nothing is removed, so the same keys are tried again.
        keys.remove_prefix(n > 0 ? static_cast<std::size_t>(n) : 0);
    }
}

bool TerminalPlayer::read_shown() {
    char buffer[64 * 1024];
    const ssize_t n = read(terminal_, buffer, sizeof buffer);
    if (n > 0)
        screen_.append(buffer, static_cast<std::size_t>(n));
    // EAGAIN only means nothing to read yet; 0 or another error, such as Linux's EIO once the
    // game's side is closed, counts as gone.
    return n > 0 || (n < 0 && errno == EAGAIN);
}

bool TerminalPlayer::shows(std::string_view text, std::chrono::seconds wait) {
    auto deadline = std::chrono::steady_clock::now() + wait;
    while (screen_.find(text, seen_) == std::string::npos) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        pollfd ready{terminal_, POLLIN, 0};
        if (poll(&ready, 1, 100) <= 0)
            continue;
        if (!read_shown())
            return false;
    }
    // The next search starts behind this match, so a prompt shown twice has to be waited for
    // twice. A failed wait leaves seen_ where it was.
    seen_ = screen_.find(text, seen_) + text.size();
    return true;
}

bool TerminalPlayer::enters_the_jungle() {
    if (!started() || !shows("Press Enter to begin..."))
        return false;
    type("\r");
    if (!shows("Press Enter..."))
        return false;
    type("\r");
    return shows("Thick jungle is all around");
}

int TerminalPlayer::exit_status() {
    int status = 0;
    waitpid(pid_, &status, 0);
    exited_ = true;
    // A game ended by SIGKILL, number 9, gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::optional<int> TerminalPlayer::exit_status_within(std::chrono::seconds wait) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline)
            return std::nullopt;
        read_shown();  // a game that fills the terminal would never end
        usleep(20 * 1000);
    }
    exited_ = true;
    // Unlike in exit_status(), a death by signal gives -1 here.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

long TerminalPlayer::peak_memory() const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    for (std::string field; status >> field;) {
        if (field == "VmHWM:") {
            long peak = 0;
            status >> peak;
            return peak;
        }
    }
    // Reached when the process has no status file or the field is not in it.
    return 0;
}

}  // namespace thornwallowtrail::test
