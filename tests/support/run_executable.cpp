#include "support/run_executable.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <thread>

namespace thornwallowtrail::test {

ProgramRun run_executable(const std::string& input,
                          const std::filesystem::path& working_directory) {
    int to_game[2];
    int from_game[2];
    if (pipe(to_game) != 0 || pipe(from_game) != 0)
        throw std::runtime_error("pipe failed");

    pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        if (dup2(to_game[0], 0) < 0 || dup2(from_game[1], 1) < 0 ||
            chdir(working_directory.c_str()) != 0) {
            _exit(127);
        }
        close(to_game[0]);
        close(to_game[1]);
        close(from_game[0]);
        close(from_game[1]);
        alarm(60);  // a game that hangs is killed rather than hanging the tests
        execl(THORNWALLOWTRAIL_EXECUTABLE, "thornwallowtrail", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(to_game[0]);
    close(from_game[1]);

    // Writes the input while the output is read, so neither side can block
    // the other; the game may stop reading early.
    std::thread writer([fd = to_game[1], &input] {
        signal(SIGPIPE, SIG_IGN);
        std::size_t written = 0;
        while (written < input.size()) {
            ssize_t n = write(fd, input.data() + written, input.size() - written);
            if (n <= 0)
                break;
            written += static_cast<std::size_t>(n);
        }
        close(fd);
    });

    std::string output;
    char buffer[65536];
    ssize_t n;
    while ((n = read(from_game[0], buffer, sizeof buffer)) > 0) {
        output.append(buffer, static_cast<std::size_t>(n));
    }
    close(from_game[0]);
    writer.join();

    int status = 0;
    waitpid(pid, &status, 0);
    return {output, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

}  // namespace thornwallowtrail::test
