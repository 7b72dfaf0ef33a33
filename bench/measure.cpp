// Runs one program the way a script drives the game: its standard input is
// fed through a pipe by a writer process, its standard output is drained
// through a pipe by this process. Reports the wall time from start to exit,
// the program's peak resident memory and how many bytes it wrote.
//
//   measure [--save FILE] PREFIX UNIT COUNT PROGRAM [ARGUMENT...]
//
// The input is PREFIX followed by COUNT copies of UNIT, then end of input.
// Prints one line: seconds peak_rss_kib output_bytes exit_status cpu_seconds
//
// This is a small native program on purpose: the peak memory reported for a
// child also covers what the child held between fork and exec, so the parent
// must stay small (a Python parent would add megabytes). The program runs
// without address randomization: with it, its peak memory moves by up to
// 10% from run to run, which would hide the growth being looked for.

#include <fcntl.h>
#include <sys/personality.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

constexpr std::size_t kChunk = 64 * 1024;

[[noreturn]] void die(const char* what) {
    std::fprintf(stderr, "measure: %s: %s\n", what, std::strerror(errno));
    std::exit(2);
}

// False once the reader has gone (the program ended before reading it all).
bool write_all(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

[[noreturn]] void feed(int fd, const std::string& prefix, const std::string& unit,
                       long long count) {
    std::signal(SIGPIPE, SIG_IGN);
    // Whole units batched into one block keep the writer far ahead of any
    // reader, with one write per block.
    std::string block;
    long long per_block = unit.empty() ? count : std::max<long long>(1, kChunk / unit.size());
    for (long long i = 0; i < per_block && i < count; ++i) block += unit;
    bool open = write_all(fd, prefix.data(), prefix.size());
    for (long long sent = 0; open && sent < count; sent += per_block) {
        long long units = std::min(per_block, count - sent);
        open = write_all(fd, block.data(), static_cast<std::size_t>(units) * unit.size());
    }
    ::close(fd);
    _exit(0);
}

double now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace

int main(int argc, char** argv) {
    int first = 1;
    int save = -1;
    if (argc > 2 && std::strcmp(argv[1], "--save") == 0) {
        save = ::open(argv[2], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (save < 0)
            die(argv[2]);
        first = 3;
    }
    if (argc - first < 4) {
        std::fprintf(stderr, "usage: measure [--save FILE] PREFIX UNIT COUNT PROGRAM [ARG...]\n");
        return 2;
    }
    const std::string prefix = argv[first];
    const std::string unit = argv[first + 1];
    const long long count = std::atoll(argv[first + 2]);
    char** program = argv + first + 3;

    int input[2];
    int output[2];
    if (::pipe2(input, O_CLOEXEC) != 0 || ::pipe2(output, O_CLOEXEC) != 0)
        die("pipe");

    pid_t writer = ::fork();
    if (writer < 0)
        die("fork");
    if (writer == 0) {
        ::close(input[0]);
        ::close(output[0]);
        ::close(output[1]);
        feed(input[1], prefix, unit, count);
    }

    const double start = now();
    pid_t child = ::fork();
    if (child < 0)
        die("fork");
    if (child == 0) {
        ::personality(static_cast<unsigned long>(::personality(0xffffffff)) | ADDR_NO_RANDOMIZE);
        // dup2 clears close-on-exec on the copies, so only these two pass.
        if (::dup2(input[0], STDIN_FILENO) < 0 || ::dup2(output[1], STDOUT_FILENO) < 0)
            _exit(127);
        ::execvp(program[0], program);
        _exit(127);
    }
    ::close(input[0]);
    ::close(input[1]);
    ::close(output[1]);

    unsigned long long bytes = 0;
    char buffer[kChunk];
    while (true) {
        ssize_t got = ::read(output[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            die("read");
        if (got == 0)
            break;
        bytes += static_cast<unsigned long long>(got);
        if (save >= 0 && !write_all(save, buffer, static_cast<std::size_t>(got)))
            die("save");
    }
    int status = 0;
    rusage usage{};
    if (::wait4(child, &status, 0, &usage) < 0)
        die("wait4");
    const double seconds = now() - start;
    ::waitpid(writer, nullptr, 0);

    int exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    std::printf("%.9f %ld %llu %d %.6f\n", seconds, usage.ru_maxrss, bytes, exit_status, cpu);
    return 0;
}
