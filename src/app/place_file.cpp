#include "app/place_file.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "app/command_history.h"
#include "posix/file_descriptor.h"
#include "saves/save_directory.h"

namespace thornwallowtrail {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void fail_with_errno() {
    throw std::runtime_error(std::strerror(errno));
}

// A thread that takes no signal: the terminal's handlers must run on the
// game's own thread, whose read they interrupt to put the terminal back.
template <class Work>
std::thread writer_without_signals(Work work) {
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    std::thread thread(std::move(work));
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return thread;
}

// Enough names for every refused place a player could meet.
constexpr int kMaxSetAside = 1000;

}  // namespace

std::optional<fs::path> PlaceFile::default_file() {
    if (std::optional<fs::path> history = CommandHistory::default_file())
        return history->parent_path() / "place";
    return std::nullopt;
}

std::optional<std::string> PlaceFile::read() {
    struct stat info {};
    if (::lstat(file_.c_str(), &info) != 0) {
        if (errno == ENOENT)
            return std::nullopt;
        fail_with_errno();
    }
    return read_regular_file(file_, kMaxSavedGameSize, "the file is larger than 1 MiB");
}

PlaceFile::~PlaceFile() {
    {
        std::unique_lock lock(mutex_);
        wait_for_writes(lock);
        stopping_ = true;
    }
    changed_.notify_all();
    if (writer_.joinable())
        writer_.join();
}

void PlaceFile::wait_for_writes(std::unique_lock<std::mutex>& lock) {
    changed_.wait(lock, [this] { return !waiting_ && !writing_; });
}

void PlaceFile::write(std::string_view text) {
    {
        std::lock_guard lock(mutex_);
        if (failure_) {
            const std::string failure = std::exchange(*failure_, {});
            failure_.reset();
            throw std::runtime_error(failure);
        }
        waiting_ = std::string(text);
        if (!writer_.joinable())
            writer_ = writer_without_signals([this] { write_in_turn(); });
    }
    changed_.notify_all();
}

void PlaceFile::write_in_turn() {
    std::unique_lock lock(mutex_);
    while (true) {
        changed_.wait(lock, [this] { return waiting_ || stopping_; });
        if (!waiting_)
            return;
        const std::string text = std::exchange(*waiting_, {});
        waiting_.reset();
        writing_ = true;
        lock.unlock();
        std::optional<std::string> failure;
        try {
            write_now(text);
        } catch (const std::runtime_error& e) {
            failure = e.what();
        }
        lock.lock();
        writing_ = false;
        if (failure)
            failure_ = std::move(failure);
        changed_.notify_all();
    }
}

// Written whole under another name, then renamed over the old one: a game
// killed at any moment leaves one or the other.
void PlaceFile::write_now(std::string_view text) {
    if (!make_private_folders(file_.parent_path()))
        fail_with_errno();
    std::string temporary = (file_.parent_path() / ".place.XXXXXX").string();
    posix::Descriptor file(::mkostemp(temporary.data(), O_CLOEXEC));  // owner-only, 0600
    if (file.get() < 0)
        fail_with_errno();
    try {
        posix::write_all(file.get(), text);
        file.close();
        if (::rename(temporary.c_str(), file_.c_str()) != 0)
            fail_with_errno();
    } catch (const std::runtime_error&) {
        ::unlink(temporary.c_str());
        throw;
    }
}

void PlaceFile::remove() {
    std::unique_lock lock(mutex_);
    wait_for_writes(lock);
    if (::unlink(file_.c_str()) != 0 && errno != ENOENT)
        fail_with_errno();
}

// Renamed without replacing anything, so no earlier refused place is lost.
std::string PlaceFile::set_aside() {
    for (int attempt = 1; attempt <= kMaxSetAside; ++attempt) {
        fs::path aside = file_;
        aside += ".refused" + (attempt == 1 ? std::string() : "." + std::to_string(attempt));
        if (::renameat2(AT_FDCWD, file_.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0)
            return aside.string();
        if (errno != EEXIST)
            fail_with_errno();
    }
    throw std::runtime_error("too many refused places are kept beside it");
}

}  // namespace thornwallowtrail
