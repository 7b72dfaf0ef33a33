#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace thornwallowtrail::test {

struct ProgramRun {
    std::string output;       // everything written to standard output
    int exit_status;          // -1 if the program did not exit normally
    int signal = 0;           // the signal that ended it, or 0
    std::string errors = {};  // everything written to standard error
};

struct RunOptions {
    // The command-line arguments after the program's name.
    std::vector<std::string> arguments;
    // Root ignores permission bits; as root the game then runs as the user
    // nobody, so a read-only folder stops it as it would stop a player. The
    // working directory must be usable by that user (see
    // hand_to_unprivileged_user).
    bool unprivileged = false;
    // The largest file the game may write, in bytes, as `ulimit -f` sets it
    // (SIGXFSZ left to its default): a write past it fails with EFBIG, as on
    // a full disk, once the game ignores that signal.
    std::optional<std::uint64_t> file_size_limit;
    // The game's standard input set non-blocking, as a driver or an earlier
    // program may leave it: a read finds nothing yet rather than waiting.
    bool nonblocking_input = false;
    // A game still running after this long is killed: a hang fails the test
    // instead of hanging the tests.
    std::chrono::milliseconds time_limit = std::chrono::seconds(60);
};

// The user and group an unprivileged game runs as when the tests run as root.
inline constexpr uid_t kUnprivilegedId = 65534;

// Whether permission bits stop the game when it runs with these options.
bool permissions_apply(const RunOptions& options);

// When the tests run as root, makes the unprivileged user the owner of the
// path and of everything below it; otherwise changes nothing.
void hand_to_unprivileged_user(const std::filesystem::path& path);

// Runs the real game executable in the folder with the bytes as its standard
// input (ending where the bytes end) and its output going to a pipe.
ProgramRun run_executable(const std::string& input, const std::filesystem::path& working_directory,
                          const RunOptions& options = {});

// The real game executable driven line by line: the test sends a line, waits
// until the game has printed the prompt of the next read, acts on the files
// meanwhile, and sends the next line. The game flushes its output before
// every read that would block, so the prompt arrives whole.
class RunningGame {
public:
    RunningGame(const std::filesystem::path& working_directory, const RunOptions& options = {});
    ~RunningGame();  // kills the game if it still runs
    RunningGame(const RunningGame&) = delete;
    RunningGame& operator=(const RunningGame&) = delete;

    // Writes the bytes to the game's input; the game's output is collected
    // meanwhile, so neither side can block the other.
    void send(std::string_view bytes);
    // Waits until the output printed since the last wait ends with the text,
    // and returns that output. Throws std::runtime_error, with what was
    // printed, if the game ends or the time limit passes first.
    std::string wait_for(std::string_view ending);
    // Ends the game's input, waits for the game to end, and returns all of
    // its output and how it ended.
    ProgramRun finish();

private:
    // Reads what the game has printed; false once its output has ended.
    bool collect(int timeout_ms);
    int remaining_ms() const;
    void close_input();
    void kill_and_reap();

    pid_t pid_ = -1;
    int to_game_ = -1;
    int from_game_ = -1;
    int errors_ = -1;  // a memory file that is the game's standard error
    std::string output_;
    std::size_t waited_up_to_ = 0;
    std::chrono::steady_clock::time_point deadline_;
    bool timed_out_ = false;
    int status_ = 0;
    bool reaped_ = false;
};

}  // namespace thornwallowtrail::test
