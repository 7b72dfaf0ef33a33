#include "terminal/moment_file.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <utility>

#include "posix/file_descriptor.h"
#include "saves/save_directory.h"
#include "terminal/command_history.h"

namespace thornwallowtrail {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void fail_with_errno() {
    throw std::runtime_error(std::strerror(errno));
}

// A thread that takes no signal: the terminal's handlers must run on the
// game's own thread, whose read they interrupt to put the terminal back.
std::thread writer_without_signals(std::function<void()> work) {
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    std::thread thread(std::move(work));
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return thread;
}

// Enough names for every refused moment a player could meet.
constexpr int kMaxSetAside = 1000;

bool same_file(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

class MomentFile::Files {
public:
    explicit Files(fs::path file) : file_(std::move(file)), lock_path_(lock_path(file_)) {}

    const fs::path& file() const { return file_; }

    Claim claim() {
        std::lock_guard guard(mutex_);
        if (!make_private_folders(file_.parent_path()))
            return {Claim::Outcome::unavailable, std::strerror(errno)};
        Claim claim = take_lock(lock_);
        if (claim.outcome == Claim::Outcome::held)
            remove_leftovers();
        return claim;
    }

    // Written whole under another name, then renamed over the old one: a game
    // killed at any moment leaves one or the other.
    void write(const std::string& text) {
        if (!make_private_folders(file_.parent_path()))
            fail_with_errno();
        check_lock();
        std::string temporary = (file_.parent_path() / ".place.XXXXXX").string();
        posix::Descriptor file(::mkostemp(temporary.data(), O_CLOEXEC));  // owner-only, 0600
        if (file.get() < 0)
            fail_with_errno();
        set_temporary(temporary);
        try {
            posix::write_all(file.get(), text);
            file.close();
            if (::rename(temporary.c_str(), file_.c_str()) != 0)
                fail_with_errno();
        } catch (const std::runtime_error&) {
            ::unlink(temporary.c_str());
            set_temporary("");
            throw;
        }
        set_temporary("");
    }

    void remove() {
        if (::unlink(file_.c_str()) != 0 && errno != ENOENT)
            fail_with_errno();
    }

    // The write under way is given up: its rename, should it still come,
    // finds no file.
    void abandon() {
        std::lock_guard guard(mutex_);
        if (!temporary_.empty())
            ::unlink(temporary_.c_str());
    }

private:
    static fs::path lock_path(const fs::path& file) { return file.parent_path() / "place.lock"; }

    // The lock is a file of its own, so that replacing the moment never lets
    // go of it.
    Claim take_lock(posix::Descriptor& lock) const {
        using Outcome = Claim::Outcome;
        const auto unavailable = [this](const std::string& why) {
            return Claim{Outcome::unavailable, "'" + lock_path_.string() + "' " + why};
        };
        posix::Descriptor file(
            ::open(lock_path_.c_str(),
                   O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600));
        if (file.get() < 0)
            return unavailable(std::string("cannot be opened: ") + std::strerror(errno));
        struct stat info {};
        if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode))
            return unavailable("is not a regular file");
        while (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) {
            if (errno == EINTR)
                continue;
            if (errno == EWOULDBLOCK)
                return {Outcome::held_elsewhere, {}};
            return unavailable(std::string("cannot be locked: ") + std::strerror(errno));
        }
        lock = std::move(file);
        return {};
    }

    // The lock held must still be the lock file: one removed with its folder
    // lets a game started since take a lock of its own, and then that game
    // keeps the moment. Where none did, this game takes the new lock file.
    void check_lock() {
        std::lock_guard guard(mutex_);
        struct stat held {};
        struct stat named {};
        if (::fstat(lock_.get(), &held) == 0 && ::lstat(lock_path_.c_str(), &named) == 0 &&
            same_file(held, named))
            return;
        posix::Descriptor renewed(-1);
        const Claim claim = take_lock(renewed);
        if (claim.outcome == Claim::Outcome::held_elsewhere)
            throw std::runtime_error("another game that is running keeps its place now");
        if (claim.outcome == Claim::Outcome::unavailable)
            throw std::runtime_error(claim.reason);
        lock_ = std::move(renewed);
    }

    // Temporaries of a game killed while it wrote (SIGKILL, a power loss):
    // with the lock held no other game is writing one.
    void remove_leftovers() const {
        const std::string prefix = ".place.";
        std::error_code ec;
        for (fs::directory_iterator entry(file_.parent_path(), ec), end; !ec && entry != end;
             entry.increment(ec)) {
            const std::string name = entry->path().filename().string();
            if (name.size() == prefix.size() + 6 && name.starts_with(prefix))
                ::unlink(entry->path().c_str());
        }
    }

    void set_temporary(std::string temporary) {
        std::lock_guard guard(mutex_);
        temporary_ = std::move(temporary);
    }

    const fs::path file_;
    const fs::path lock_path_;
    std::mutex mutex_;            // for the lock and the temporary, which a settle may remove
    posix::Descriptor lock_{-1};  // held for the run once claimed
    std::string temporary_;       // of the write under way
};

std::optional<fs::path> MomentFile::default_file() {
    if (std::optional<fs::path> history = CommandHistory::default_file())
        return history->parent_path() / "place";
    return std::nullopt;
}

MomentFile::MomentFile(fs::path file)
    : files_(std::make_shared<Files>(std::move(file))),
      writer_(kWriteDelay, writer_without_signals) {}

MomentFile::~MomentFile() {
    settle();
}

Claim MomentFile::claim() {
    return files_->claim();
}

std::optional<std::string> MomentFile::read() {
    struct stat info {};
    if (::lstat(files_->file().c_str(), &info) != 0) {
        if (errno == ENOENT)
            return std::nullopt;
        throw MomentUnreachable(std::strerror(errno));
    }
    return read_regular_file(files_->file(), kMaxMomentSize, "the file is larger than 1 MiB");
}

// From the file's time and the clock's, both in whole seconds, so that no
// date overflows the clock's finer units; a date ahead of the clock gives a
// negative age.
std::optional<std::chrono::seconds> MomentFile::age() {
    struct stat info {};
    if (::lstat(files_->file().c_str(), &info) != 0)
        return std::nullopt;
    const long long now = ::time(nullptr);
    const long long written = info.st_mtime;
    long long seconds = 0;
    if (__builtin_sub_overflow(now, written, &seconds))
        seconds = written > now ? std::numeric_limits<long long>::min()
                                : std::numeric_limits<long long>::max();
    return std::chrono::seconds(seconds);
}

void MomentFile::write(std::string_view text) {
    writer_.hand_over([files = files_, text = std::string(text)] { files->write(text); });
}

// The text is made by the writer: the game goes on meanwhile.
void MomentFile::keep(const Moment& moment) {
    writer_.hand_over([files = files_, moment = apart(moment)] {
        std::optional<std::string> text = moment_text_within(moment, kMaxMomentSize);
        if (!text) {
            files->remove();
            throw std::runtime_error(std::string(kMomentTooLarge));
        }
        files->write(*text);
    });
}

void MomentFile::finish() {
    try {
        writer_.finish(LaterWriter::kLongestWait);
    } catch (const std::runtime_error&) {
        files_->abandon();
        throw;
    }
}

void MomentFile::settle() noexcept {
    if (!writer_.stop(LaterWriter::kLongestWait))
        files_->abandon();
}

// A moment still waiting would bring back what is being removed; so would a
// write under way that is given up, were its temporary left.
void MomentFile::remove() {
    if (!writer_.drop(LaterWriter::kLongestWait))
        files_->abandon();
    files_->remove();
}

// Renamed without replacing anything, so no earlier refused moment is lost.
std::string MomentFile::set_aside() {
    const fs::path& file = files_->file();
    for (int attempt = 1; attempt <= kMaxSetAside; ++attempt) {
        fs::path aside = file;
        aside += ".refused" + (attempt == 1 ? std::string() : "." + std::to_string(attempt));
        if (::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0)
            return aside.string();
        if (errno != EEXIST)
            fail_with_errno();
    }
    throw std::runtime_error("too many refused places are kept beside it");
}

}  // namespace thornwallowtrail
