#include "app/place_file.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <sys/file.h>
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

// The lock is a file of its own, so that replacing the place never lets go
// of it. A lock that cannot be had for another reason than another game
// holding it does not stop the keeping: its writes then tell what is wrong.
bool PlaceFile::claim() {
    if (!make_private_folders(file_.parent_path()))
        return true;
    const fs::path lock = file_.parent_path() / "place.lock";
    lock_ = ::open(lock.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                   0600);
    struct stat info {};
    if (lock_ >= 0 && (::fstat(lock_, &info) != 0 || !S_ISREG(info.st_mode))) {
        ::close(lock_);
        lock_ = -1;
    }
    if (lock_ < 0)
        return true;
    while (::flock(lock_, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        const bool held_elsewhere = errno == EWOULDBLOCK;
        ::close(lock_);
        lock_ = -1;
        if (held_elsewhere)
            return false;
        return true;
    }
    remove_leftovers();
    return true;
}

// Temporaries of a game killed while it wrote (SIGKILL, a power loss): with
// the lock held no other game is writing one.
void PlaceFile::remove_leftovers() const {
    const std::string prefix = ".place.";
    std::error_code ec;
    for (fs::directory_iterator entry(file_.parent_path(), ec), end; !ec && entry != end;
         entry.increment(ec)) {
        const std::string name = entry->path().filename().string();
        if (name.size() == prefix.size() + 6 && name.starts_with(prefix))
            ::unlink(entry->path().c_str());
    }
}

std::optional<std::string> PlaceFile::read() {
    struct stat info {};
    if (::lstat(file_.c_str(), &info) != 0) {
        if (errno == ENOENT)
            return std::nullopt;
        throw PlaceUnreachable(std::strerror(errno));
    }
    return read_regular_file(file_, kMaxSavedGameSize, "the file is larger than 1 MiB");
}

std::optional<std::chrono::seconds> PlaceFile::age() {
    struct stat info {};
    if (::lstat(file_.c_str(), &info) != 0)
        return std::nullopt;
    const auto written = std::chrono::system_clock::from_time_t(info.st_mtime);
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now() -
                                                            written);
}

PlaceFile::~PlaceFile() {
    settle();
    if (writer_.joinable())
        writer_.join();
    if (lock_ >= 0)
        ::close(lock_);
}

void PlaceFile::wait_for_write(std::unique_lock<std::mutex>& lock) {
    changed_.wait(lock, [this] { return !writing_; });
}

void PlaceFile::write(std::string_view text) {
    hand_over({std::nullopt, std::string(text)});
}

void PlaceFile::keep(PlaceSnapshot place) {
    hand_over({std::move(place), {}});
}

void PlaceFile::hand_over(Waiting waiting) {
    std::optional<std::string> failure;
    {
        std::lock_guard lock(mutex_);
        if (stopping_)
            return;
        // The writer is woken only by the first place of a batch: it takes
        // the newest when its delay is over.
        const bool first = !waiting_;
        waiting_ = std::move(waiting);
        if (!writer_.joinable())
            writer_ = writer_without_signals([this] { write_in_turn(); });
        failure = std::exchange(failure_, std::nullopt);
        if (first)
            changed_.notify_all();
    }
    if (failure)
        throw std::runtime_error(*failure);
}

void PlaceFile::write_in_turn() {
    std::unique_lock lock(mutex_);
    while (true) {
        changed_.wait(lock, [this] { return waiting_ || stopping_; });
        if (stopping_)
            return;
        changed_.wait_for(lock, kWriteDelay, [this] { return hurry_ || stopping_; });
        if (stopping_ || !waiting_)
            continue;
        Waiting waiting = std::move(*waiting_);
        waiting_.reset();
        writing_ = true;
        lock.unlock();
        std::optional<std::string> failure;
        try {
            write_now(waiting.place ? kept_place_text(*waiting.place) : waiting.text);
        } catch (const std::runtime_error& e) {
            failure = e.what();
        }
        lock.lock();
        writing_ = false;
        failure_ = std::move(failure);  // a write that works forgets earlier failures
        changed_.notify_all();
    }
}

// Written whole under another name, then renamed over the old one: a game
// killed at any moment leaves one or the other.
void PlaceFile::write_now(const std::string& text) {
    if (!make_private_folders(file_.parent_path()))
        fail_with_errno();
    std::string temporary = (file_.parent_path() / ".place.XXXXXX").string();
    posix::Descriptor file(::mkostemp(temporary.data(), O_CLOEXEC));  // owner-only, 0600
    if (file.get() < 0)
        fail_with_errno();
    {
        std::lock_guard lock(mutex_);
        temporary_ = temporary;
    }
    try {
        posix::write_all(file.get(), text);
        file.close();
        if (::rename(temporary.c_str(), file_.c_str()) != 0)
            fail_with_errno();
    } catch (const std::runtime_error&) {
        ::unlink(temporary.c_str());
        std::lock_guard lock(mutex_);
        temporary_.clear();
        throw;
    }
    std::lock_guard lock(mutex_);
    temporary_.clear();
}

void PlaceFile::settle() noexcept {
    std::unique_lock lock(mutex_);
    if (stopping_)
        return;
    hurry_ = true;
    changed_.notify_all();
    const bool done =
        changed_.wait_for(lock, kSettleWait, [this] { return !waiting_ && !writing_; });
    stopping_ = true;
    changed_.notify_all();
    // A write stuck past the wait is abandoned: its rename, should it still
    // come, finds no file.
    if (!done && !temporary_.empty())
        ::unlink(temporary_.c_str());
}

void PlaceFile::remove() {
    std::unique_lock lock(mutex_);
    // A place still waiting would bring back what is being removed.
    waiting_.reset();
    wait_for_write(lock);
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
