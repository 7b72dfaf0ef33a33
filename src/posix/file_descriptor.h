#pragma once

// The small pieces of POSIX file work that the terminal's and the browser's
// store both use. Failures throw std::runtime_error with the system's words,
// as the store's file work promises.

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

namespace thornwallowtrail::posix {

[[noreturn]] inline void fail(const std::string& description) {
    throw std::runtime_error(description);
}
[[noreturn]] inline void fail(const std::error_code& ec) {
    fail(ec.message());
}
[[noreturn]] inline void fail_with_errno() {
    fail(std::generic_category().message(errno));
}

// Closes the descriptor on every way out.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    int get() const { return fd_; }
    // Closes now, so that a failing close is seen.
    void close() {
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0)
            fail_with_errno();
    }

private:
    int fd_;
};

// Writes all of the text, past short writes and interruptions.
inline void write_all(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            fail_with_errno();
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

// Everything up to the end, but never more than `limit` bytes (a file may
// grow while it is read): past that it fails with `too_large`.
inline std::string read_at_most(int fd, std::size_t limit, const std::string& too_large,
                                std::size_t expected = 0) {
    std::string text;
    // Room for what the file held when it was opened, so that a large one
    // costs its size once rather than a string grown by doubling.
    text.reserve(std::min(expected, limit));
    char chunk[64 * 1024];
    while (text.size() <= limit) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            fail_with_errno();
        }
        if (got == 0)
            return text;
        text.append(chunk, static_cast<std::size_t>(got));
    }
    fail(too_large);
}

}  // namespace thornwallowtrail::posix
