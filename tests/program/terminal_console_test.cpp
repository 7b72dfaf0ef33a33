// Drives the executable through fork, pipes and pseudo-terminals.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "support/run_executable.h"
#include "support/session.h"
#include "support/terminal_player.h"

namespace thornwallowtrail::test {
namespace {

namespace fs = std::filesystem;

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr std::size_t kMiB = 1024 * 1024;

struct Ending {
    int exit_status = -1;  // -1 if killed
    int signal = 0;
    std::string errors;    // standard error
    long peak_memory = 0;  // the game's largest resident size once it read the input, in KiB
};

// Runs the game with this input, then `filler` MiB of 'y', on standard
// input and `output` as standard output (opened, or made, by the child;
// nullptr for a pipe nobody reads), under a limit on the size of a file it
// writes.
Ending run_with_output(const std::string& input, const char* output, const fs::path& folder,
                       int filler = 0, rlim_t file_size_limit = RLIM_INFINITY) {
    int in[2], err[2], unread[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0 ||
        ::pipe2(unread, O_CLOEXEC) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int out = output != nullptr ? ::open(output, O_WRONLY | O_CREAT, 0600) : unread[1];
        if (out < 0 || ::dup2(in[0], STDIN_FILENO) < 0 || ::dup2(out, STDOUT_FILENO) < 0 ||
            ::dup2(err[1], STDERR_FILENO) < 0 || ::chdir(folder.c_str()) != 0)
            ::_exit(127);
        ::close(unread[0]);  // no reader is left for that pipe
        ::signal(SIGPIPE, SIG_DFL);
        ::signal(SIGXFSZ, SIG_DFL);  // as a shell leaves it
        const rlimit limit{file_size_limit, file_size_limit};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            ::_exit(127);
        ::execl(THORNWALLOWTRAIL_EXECUTABLE, "thornwallowtrail", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(err[1]);
    ::close(unread[0]);  // nobody reads the game's output pipe
    ::close(unread[1]);
    ::signal(SIGPIPE, SIG_IGN);
    Ending ending;
    const std::string chunk(kMiB, 'y');
    bool open = ::write(in[1], input.data(), input.size()) >= 0;
    for (int i = 0; open && i < filler; ++i) {
        for (std::size_t done = 0; open && done < chunk.size();) {
            const ssize_t n = ::write(in[1], chunk.data() + done, chunk.size() - done);
            open = n > 0;
            done += open ? static_cast<std::size_t>(n) : 0;
        }
    }
    // All but what a pipe holds has been read by now. The game's own peak,
    // not the rusage of the child, which also counts this test process as
    // the child was before exec.
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string field; status >> field;) {
        if (field == "VmHWM:")
            status >> ending.peak_memory;
    }
    ::close(in[1]);  // if the game is gone already, its ending tells
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(err[0], buffer, sizeof buffer)) > 0) ending.errors.append(buffer, n);
    ::close(err[0]);
    int exit = 0;
    ::waitpid(pid, &exit, 0);
    if (WIFEXITED(exit))
        ending.exit_status = WEXITSTATUS(exit);
    if (WIFSIGNALED(exit))
        ending.signal = WTERMSIG(exit);
    return ending;
}

TEST(TerminalConsole, AnOutputThatCannotBeWrittenEndsTheGameWithAMessage) {
    TempDir dir;
    const Ending full = run_with_output("\n\nlook tree\nexit\n\n", "/dev/full", dir.path());
    EXPECT_EQ(full.exit_status, 1);
    EXPECT_EQ(full.errors, "thornwallowtrail: cannot write the output: No space left on device\n");

    // A file-size limit, as `ulimit -f` sets, is a failed write too, not the
    // end of the game by SIGXFSZ.
    const fs::path output = dir.path() / "output";
    const Ending limited =
        run_with_output("\n\nlook tree\nexit\n\n", output.c_str(), dir.path(), 0, 1000);
    EXPECT_EQ(limited.signal, 0);
    EXPECT_EQ(limited.exit_status, 1);
    EXPECT_EQ(limited.errors, "thornwallowtrail: cannot write the output: File too large\n");
    EXPECT_EQ(fs::file_size(output), 1000u);
}

TEST(TerminalConsole, AClosedPipeStillEndsTheGameBySigpipe) {
    TempDir dir;
    const Ending closed = run_with_output("\n\nlook tree\nexit\n\n", nullptr, dir.path());
    EXPECT_EQ(closed.signal, SIGPIPE);
    EXPECT_EQ(closed.errors, "");
}

// A line past 1 MiB is cut there and the rest of it, up to its line end, is
// dropped: the load dialogue quotes the line it could not take.
TEST(TerminalConsole, ALineIsCutAtOneMebibyte) {
    TempDir dir;
    const std::string too_long(3 * kMiB, 'x');
    ProgramRun run = run_executable("\n\nload game\n" + too_long + "\nexit\n\n", dir.path());
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_THAT(run.output, HasSubstr("not a number: '" + std::string(kMiB, 'x') + "'\n"));
    EXPECT_THAT(run.output, Not(HasSubstr(std::string(kMiB + 1, 'x'))));
    EXPECT_THAT(run.output, EndsWith("Thanks for playing, come back soon!\n"));
}

// Input that never ends a line, as from /dev/zero, does not use up memory:
// 256 MiB of it leaves the game well under 64 MiB.
TEST(TerminalConsole, MemoryStaysBoundedWhateverTheInput) {
    TempDir dir;
    const fs::path output = dir.path() / "output";
    const Ending run = run_with_output("\n\n", output.c_str(), dir.path(), 256);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_GT(run.peak_memory, 0) << "measured";
    EXPECT_LT(run.peak_memory, 64 * 1024) << "KiB";
    std::ifstream printed(output);
    const std::string text((std::istreambuf_iterator<char>(printed)), {});
    EXPECT_THAT(text, EndsWith("You cant do that\n"));
}

// On a terminal a screen reader gets each picture as its one line, prose
// unbroken however wide, and no screenful of line ends for a clear; the
// same game without the option shows that the checks see each of them.
TEST(TerminalConsole, ForAScreenReaderNothingIsDrawnClearedOrWrapped) {
    const std::string welcome =
        "Welcome to Thornwallowtrail! This is a text based quest game that reaches back into the "
        "distant past to a more inoccent time.";
    const std::string crash_row = "    " + std::string(60, '~');
    std::string screenful;
    for (int i = 0; i < 20; ++i) screenful += "\r\n";
    for (const bool screen_reader : {true, false}) {
        SCOPED_TRACE(screen_reader ? "--screen-reader" : "no option");
        TempDir folder;
        std::vector<std::string> arguments;
        if (screen_reader)
            arguments.push_back("--screen-reader");
        TerminalPlayer player(folder.path(), arguments);
        ASSERT_TRUE(player.enters_the_jungle()) << player.screen();
        player.type("help\r");
        ASSERT_TRUE(player.shows("fun!")) << player.screen();
        player.type("\x04");
        EXPECT_EQ(player.exit_status(), 0);
        const std::string& shown = player.screen();
        EXPECT_EQ(shown.find(welcome) != std::string::npos, screen_reader);
        EXPECT_EQ(shown.find("\r\n[Picture: The tail of a crashed plane") != std::string::npos,
                  screen_reader);
        EXPECT_EQ(shown.find("\r\n[Picture: A dense jungle") != std::string::npos, screen_reader);
        EXPECT_NE(shown.find(crash_row) != std::string::npos, screen_reader);
        EXPECT_NE(shown.find(screenful) != std::string::npos, screen_reader);
        EXPECT_NE(shown.find("\x1b[H") != std::string::npos, screen_reader);
    }
}

}  // namespace
}  // namespace thornwallowtrail::test
