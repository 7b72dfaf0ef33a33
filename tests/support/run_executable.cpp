#include "support/run_executable.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace thornwallowtrail::test {

namespace fs = std::filesystem;

namespace {

// What a failure message shows of a long output: its end, where the game
// stopped.
std::string tail_of(const std::string& output) {
    constexpr std::size_t kShown = 2000;
    return output.size() <= kShown ? output : "..." + output.substr(output.size() - kShown);
}

void close_fd(int& fd) {
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

}  // namespace

bool permissions_apply(const RunOptions& options) {
    return ::geteuid() != 0 || options.unprivileged;
}

void hand_to_unprivileged_user(const fs::path& path) {
    if (::geteuid() != 0)
        return;
    auto hand_over = [](const fs::path& p) {
        if (::lchown(p.c_str(), kUnprivilegedId, kUnprivilegedId) != 0)
            throw std::runtime_error("lchown failed: " + p.string());
    };
    hand_over(path);
    for (const auto& entry : fs::recursive_directory_iterator(path)) hand_over(entry.path());
}

RunningGame::RunningGame(const fs::path& working_directory, const RunOptions& options) {
    // A game that stops reading must not kill the tests with SIGPIPE; a write
    // to it then fails instead.
    ::signal(SIGPIPE, SIG_IGN);

    // Opened while the tests may still traverse every folder on its path,
    // which the unprivileged user may not; and kept above 2, so that setting
    // up the child's standard input and output cannot close it.
    const int opened = ::open(THORNWALLOWTRAIL_EXECUTABLE, O_RDONLY | O_CLOEXEC);
    const int executable = opened < 0 ? -1 : ::fcntl(opened, F_DUPFD_CLOEXEC, 3);
    if (opened >= 0)
        ::close(opened);
    int to_game[2];
    int from_game[2];
    // A memory file needs no reading while the game runs, unlike a pipe.
    const int errors = ::memfd_create("standard error", MFD_CLOEXEC);
    errors_ = errors < 0 ? -1 : ::fcntl(errors, F_DUPFD_CLOEXEC, 3);
    if (errors >= 0)
        ::close(errors);
    if (executable < 0 || errors_ < 0 || ::pipe2(to_game, O_CLOEXEC) != 0 ||
        ::pipe2(from_game, O_CLOEXEC) != 0) {
        throw std::runtime_error("cannot prepare the game's process");
    }
    if (options.nonblocking_input)
        ::fcntl(to_game[0], F_SETFL, O_NONBLOCK);
    // Everything the child needs is made before fork: after it, only calls
    // that are safe in a child of a threaded process.
    const std::string directory = working_directory.string();
    std::vector<std::string> arguments{"thornwallowtrail"};
    arguments.insert(arguments.end(), options.arguments.begin(), options.arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const bool drop_privileges = options.unprivileged && ::geteuid() == 0;
    rlimit file_size{};
    if (options.file_size_limit) {
        file_size.rlim_cur = file_size.rlim_max = *options.file_size_limit;
    }

    deadline_ = std::chrono::steady_clock::now() + options.time_limit;
    pid_ = ::fork();
    if (pid_ < 0)
        throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        // Out of the way first: when the tests run without standard input or
        // output, a pipe's end may itself be 0 or 1.
        const int input = ::fcntl(to_game[0], F_DUPFD_CLOEXEC, 3);
        const int output = ::fcntl(from_game[1], F_DUPFD_CLOEXEC, 3);
        if (input < 0 || output < 0 || ::dup2(input, STDIN_FILENO) < 0 ||
            ::dup2(output, STDOUT_FILENO) < 0 || ::dup2(errors_, STDERR_FILENO) < 0 ||
            ::chdir(directory.c_str()) != 0) {
            ::_exit(127);
        }
        ::signal(SIGPIPE, SIG_DFL);
        // SIGXFSZ as a shell leaves it: whether a write past the limit kills
        // the game is the game's own affair.
        ::signal(SIGXFSZ, SIG_DFL);
        if (options.file_size_limit && ::setrlimit(RLIMIT_FSIZE, &file_size) != 0)
            ::_exit(127);
        if (drop_privileges && (::setgroups(0, nullptr) != 0 || ::setgid(kUnprivilegedId) != 0 ||
                                ::setuid(kUnprivilegedId) != 0)) {
            ::_exit(127);
        }
        ::fexecve(executable, argv.data(), environ);
        ::_exit(127);
    }
    ::close(executable);
    ::close(to_game[0]);
    ::close(from_game[1]);
    to_game_ = to_game[1];
    from_game_ = from_game[0];
    ::fcntl(to_game_, F_SETFL, O_NONBLOCK);
}

RunningGame::~RunningGame() {
    close_input();
    close_fd(from_game_);
    close_fd(errors_);
    kill_and_reap();
}

int RunningGame::remaining_ms() const {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline_ - std::chrono::steady_clock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, left.count()));
}

bool RunningGame::collect(int timeout_ms) {
    if (from_game_ < 0)
        return false;
    pollfd output{from_game_, POLLIN, 0};
    if (::poll(&output, 1, timeout_ms) <= 0)
        return true;
    char buffer[65536];
    const ssize_t n = ::read(from_game_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR)
        return true;
    if (n <= 0) {
        close_fd(from_game_);
        return false;
    }
    output_.append(buffer, static_cast<std::size_t>(n));
    return true;
}

void RunningGame::send(std::string_view bytes) {
    while (!bytes.empty() && to_game_ >= 0) {
        const int left = remaining_ms();
        if (left == 0) {
            timed_out_ = true;
            kill_and_reap();
            return;
        }
        pollfd fds[2] = {{to_game_, POLLOUT, 0}, {from_game_, POLLIN, 0}};
        if (::poll(fds, from_game_ >= 0 ? 2 : 1, left) <= 0)
            continue;
        if (fds[1].revents != 0)
            collect(0);
        if (fds[0].revents & (POLLERR | POLLHUP)) {
            close_input();  // the game no longer reads
        } else if (fds[0].revents & POLLOUT) {
            const ssize_t n = ::write(to_game_, bytes.data(), bytes.size());
            if (n > 0) {
                bytes.remove_prefix(static_cast<std::size_t>(n));
            } else if (errno != EAGAIN && errno != EINTR) {
                close_input();
            }
        }
    }
}

std::string RunningGame::wait_for(std::string_view ending) {
    while (true) {
        const std::string_view fresh = std::string_view(output_).substr(waited_up_to_);
        if (fresh.ends_with(ending)) {
            std::string printed(fresh);
            waited_up_to_ = output_.size();
            return printed;
        }
        const int left = remaining_ms();
        if (from_game_ < 0 || left == 0) {
            timed_out_ = left == 0;
            kill_and_reap();
            throw std::runtime_error(
                std::string(timed_out_ ? "the time limit passed" : "the game ended") +
                " before it printed \"" + std::string(ending) + "\"; it printed:\n" +
                tail_of(std::string(fresh)));
        }
        collect(left);
    }
}

ProgramRun RunningGame::finish() {
    close_input();
    while (from_game_ >= 0) {
        const int left = remaining_ms();
        if (left == 0) {
            timed_out_ = true;
            break;
        }
        collect(left);
    }
    // The output has ended; the game should be gone a moment later.
    while (!reaped_ && !timed_out_) {
        const pid_t done = ::waitpid(pid_, &status_, WNOHANG);
        if (done == pid_) {
            reaped_ = true;
        } else if (remaining_ms() == 0) {
            timed_out_ = true;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    kill_and_reap();
    close_fd(from_game_);
    ProgramRun run{output_, -1, 0};
    if (WIFEXITED(status_))
        run.exit_status = WEXITSTATUS(status_);
    if (WIFSIGNALED(status_))
        run.signal = WTERMSIG(status_);
    char buffer[4096];
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(errors_, buffer, sizeof buffer, at);
        if (n <= 0)
            break;
        run.errors.append(buffer, static_cast<std::size_t>(n));
        at += n;
    }
    return run;
}

void RunningGame::close_input() {
    close_fd(to_game_);
}

void RunningGame::kill_and_reap() {
    if (reaped_ || pid_ <= 0)
        return;
    ::kill(pid_, SIGKILL);
    while (::waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
    }
    reaped_ = true;
}

ProgramRun run_executable(const std::string& input, const fs::path& working_directory,
                          const RunOptions& options) {
    RunningGame game(working_directory, options);
    game.send(input);
    return game.finish();
}

}  // namespace thornwallowtrail::test
