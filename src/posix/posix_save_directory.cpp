#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "posix/file_descriptor.h"
#include "saves/save_directory.h"

namespace thornwallowtrail {

namespace fs = std::filesystem;

namespace {

using posix::Descriptor;
using posix::fail;
using posix::fail_with_errno;
using posix::write_all;

// The longest wait between two tries at the store's lock.
constexpr std::chrono::milliseconds kLongestPause(50);

// Removes the temporary file on every way out; after a successful move it is
// the second name of the saved game, or already gone.
class TemporaryFile {
public:
    explicit TemporaryFile(fs::path path) : path_(std::move(path)) {}
    ~TemporaryFile() { remove(); }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    const fs::path& path() const { return path_; }
    // A name left behind is hidden and goes with the next save.
    void remove() { ::unlink(path_.c_str()); }

private:
    fs::path path_;
};

// Whether the descriptor is the file the path names now: a file can be
// removed, and its name given to another, while it is open.
bool still_named(int fd, const fs::path& path) {
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// Created with O_EXCL under a fresh reserved name, with the usual permissions
// of a new file (mkstemp would make it readable by its owner alone), and
// locked for as long as it is open: a lock that another game can take marks
// a temporary that no running game owns.
int create_temporary(const fs::path& directory, fs::path& path) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        path = directory / reserved_name(static_cast<std::uint64_t>(::getpid()), attempt);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return fd;
        if (fd < 0)
            continue;
        // Another game may have taken it for stale between the creation and
        // the lock; then it is, or is about to be, gone: another name.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && still_named(fd, path))
            return fd;
        ::close(fd);
    }
    errno = EEXIST;
    return -1;
}

// What a crash between creating and removing a temporary left behind, and
// no more: a temporary whose lock another game holds is still being
// written. A reserved file that cannot be removed stays hidden and harmless.
void remove_stale_temporaries(const fs::path& directory) {
    std::error_code ec;
    for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
        if (!is_reserved_name(it->path().filename().string()))
            continue;
        // Not blocking on a pipe that took a reserved name, and never
        // following a link: the name itself goes.
        Descriptor file(
            ::open(it->path().c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
        // A shared lock is enough to know that no owner holds its own, and
        // needs no write access, even where locks are byte ranges (NFS).
        const bool unowned = file.get() < 0 ? errno == ELOOP
                                            : ::flock(file.get(), LOCK_SH | LOCK_NB) == 0 &&
                                                  still_named(file.get(), it->path());
        if (unowned)
            ::unlink(it->path().c_str());
    }
}

// A new or removed name is on disk only once its directory is; until then a
// power cut can undo it. A file system that cannot sync a directory says so
// with EINVAL, and there is nothing more to do.
void sync_directory(const fs::path& directory) {
    Descriptor folder(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0)
        fail_with_errno();
    if (::fsync(folder.get()) != 0 && errno != EINVAL)
        fail_with_errno();
    folder.close();
}

// The directory a path names its file in: "game" is in ".".
fs::path directory_of(const fs::path& path) {
    fs::path directory = path.parent_path();
    return directory.empty() ? fs::path(".") : directory;
}

// Never replaces: link() fails if the name is taken. File systems without
// hard links get the same guarantee from renameat2.
void move_into_place(const fs::path& from, const fs::path& to) {
    if (::link(from.c_str(), to.c_str()) == 0)
        return;
    if (errno == EPERM || errno == EOPNOTSUPP) {
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
            return;
        }
    }
    fail_with_errno();
}

}  // namespace

void make_directory(const fs::path& directory) {
    std::error_code ec;
    fs::create_directories(directory, ec);
    if (ec)
        fail(ec);
}

void with_store_locked(const fs::path& directory, const std::function<void()>& work,
                       const std::function<void()>& waiting, std::chrono::milliseconds wait) {
    // The lock is on the folder itself: no file to make, to leave behind or
    // to turn up in an older build's listing, and only read access needed.
    Descriptor folder(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0)
        fail_with_errno();
    const auto deadline = std::chrono::steady_clock::now() + wait;
    bool told = false;
    for (std::chrono::milliseconds pause(1);; pause = std::min(pause * 2, kLongestPause)) {
        if (::flock(folder.get(), LOCK_EX | LOCK_NB) == 0)
            break;
        // A file system that cannot lock a folder (NFS emulates flock with
        // byte ranges, which a folder has none of) must not stop every save.
        if (errno == ENOLCK || errno == EBADF || errno == EINVAL || errno == EOPNOTSUPP)
            break;
        const bool held = errno == EWOULDBLOCK;
        if (!held && errno != EINTR)
            fail_with_errno();
        if (std::chrono::steady_clock::now() >= deadline)
            fail("another game has been saving for too long");
        if (held && !told && waiting) {
            told = true;
            waiting();
        }
        std::this_thread::sleep_for(pause);
    }
    work();
    // Closing the folder lets the next game in.
}

void write_through_temporary(const fs::path& directory, const std::string& name,
                             std::string_view text) {
    remove_stale_temporaries(directory);
    fs::path temporary_path;
    // Open, and so locked, until the temporary is gone.
    Descriptor file(create_temporary(directory, temporary_path));
    if (file.get() < 0)
        fail_with_errno();
    TemporaryFile temporary(temporary_path);
    write_all(file.get(), text);
    // On disk before it gets its name: a crash leaves the old state or the
    // whole game, never an empty file.
    if (::fsync(file.get()) != 0)
        fail_with_errno();
    move_into_place(temporary.path(), directory / name);
    // Gone before the directory is synced, so a crash after the save leaves
    // no second name behind.
    temporary.remove();
    file.close();
    sync_directory(directory);
}

void write_new_file(const fs::path& directory, const std::string& name, std::string_view text) {
    // An unnamed file in the save directory itself needs nothing of lib/ and
    // never shows up in a listing, even after a crash; it gets its name only
    // once it is whole, and linkat never replaces an existing game.
    const int fd = ::open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    const bool unnamed_files_work = fd >= 0 && ::access("/proc/self/fd", F_OK) == 0;
    if (!unnamed_files_work) {
        if (fd >= 0)
            ::close(fd);
        else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            fail_with_errno();
        write_through_temporary(directory, name, text);
        return;
    }
    Descriptor file(fd);
    write_all(file.get(), text);
    if (::fsync(file.get()) != 0)
        fail_with_errno();
    const std::string self = "/proc/self/fd/" + std::to_string(file.get());
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, (directory / name).c_str(), AT_SYMLINK_FOLLOW) !=
        0) {
        fail_with_errno();
    }
    sync_directory(directory);
    file.close();
}

std::string read_regular_file(const fs::path& path, std::size_t limit,
                              const std::string& too_large) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        fail_with_errno();
    // A directory opens without effect and is refused below, as before.
    if (!S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode))
        fail("not a regular file");
    // The name may have been given to a pipe or a device since: O_NONBLOCK,
    // so that opening a pipe does not wait for a writer, and the kind is
    // checked again on what was opened.
    Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (file.get() < 0)
        fail_with_errno();
    if (::fstat(file.get(), &info) != 0)
        fail_with_errno();
    if (S_ISDIR(info.st_mode))
        fail("Is a directory");
    if (!S_ISREG(info.st_mode))
        fail("not a regular file");
    if (static_cast<std::uintmax_t>(info.st_size) > limit)
        fail(too_large);
    return posix::read_at_most(file.get(), limit, too_large,
                               static_cast<std::size_t>(info.st_size));
}

void remove_file(const fs::path& path) {
    // unlink() never removes a directory, even an empty one.
    if (::unlink(path.c_str()) != 0)
        fail_with_errno();
    sync_directory(directory_of(path));
}

}  // namespace thornwallowtrail
