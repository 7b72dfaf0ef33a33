// The store's file work in the browser. The save directory is a folder of
// emscripten's in-memory file system that the page mirrors into the
// browser's IndexedDB. Only this tab writes to that folder (the page lets one
// tab play at a time), and the page runs one thread, so no other code can see the
// folder between two synchronous steps here. After each change the game
// waits for the store (Io::store_changes), and the page then mirrors the
// folder into the database before it answers; a change the database refuses
// is undone by the game.

#include "saves/save_directory.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <system_error>

#include "posix/file_descriptor.h"

namespace thornwallowtrail {

namespace fs = std::filesystem;

namespace {

using posix::Descriptor;
using posix::fail;
using posix::fail_with_errno;
using posix::write_all;

// The in-memory folder takes names of any length; the terminal's file
// systems refuse more than 255 bytes, so a game saved here could not be put
// into a terminal's folder. The words are those the terminal shows.
constexpr std::size_t kMaxNameBytes = 255;

void check_name_length(const std::string& name) {
    if (name.size() > kMaxNameBytes)
        fail("File name too long");
}

// Creates the file under its name, never over another, and writes it whole
// before anything else on the page runs; a failure leaves no file behind.
void create_whole(const fs::path& path, std::string_view text) {
    Descriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (file.get() < 0)
        fail_with_errno();
    try {
        write_all(file.get(), text);
        file.close();
    } catch (...) {
        ::unlink(path.c_str());
        throw;
    }
}

}  // namespace

void make_directory(const fs::path& directory) {
    // The page made it before the game started; the store's wait after the
    // save keeps whatever else this makes.
    std::error_code ec;
    fs::create_directories(directory, ec);
    if (ec)
        fail(ec);
}

void with_store_locked(const fs::path&, const std::function<void()>& work,
                       const std::function<void()>&, std::chrono::milliseconds) {
    // A page runs one game, and nothing else on it comes between the count
    // and the new name: there is no other game to keep out.
    work();
}

void write_new_file(const fs::path& directory, const std::string& name, std::string_view text) {
    // The in-memory file system has no unnamed files and no link(), but
    // nothing else runs between creating the name exclusively and writing
    // the whole text, and the database receives the file only once it is
    // whole.
    check_name_length(name);
    const fs::path path = entry_path(directory, name);
    create_whole(path, text);
}

void write_through_temporary(const fs::path& directory, const std::string& name,
                             std::string_view text) {
    check_name_length(name);
    // Reserved files are the store's own: whatever a failed save left is
    // removed first, as on other platforms.
    std::error_code ec;
    for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
        if (is_reserved_name(it->path().filename().string()))
            ::unlink(it->path().c_str());
    }
    const fs::path temporary = directory / reserved_name(0, 0);
    create_whole(temporary, text);
    const fs::path path = entry_path(directory, name);
    // rename() here would replace a file; the check and the move are one
    // synchronous step, which nothing else on the page can come between.
    if (is_taken(path)) {
        ::unlink(temporary.c_str());
        errno = EEXIST;
        fail_with_errno();
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        errno = error;
        fail_with_errno();
    }
}

std::string read_regular_file(const fs::path& path, std::size_t limit,
                              const std::string& too_large) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        fail_with_errno();
    if (S_ISDIR(info.st_mode))
        fail("Is a directory");
    if (!S_ISREG(info.st_mode))
        fail("not a regular file");
    if (static_cast<std::uintmax_t>(info.st_size) > limit)
        fail(too_large);
    Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0)
        fail_with_errno();
    return posix::read_at_most(file.get(), limit, too_large,
                               static_cast<std::size_t>(info.st_size));
}

void remove_file(const fs::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        fail_with_errno();
    if (S_ISDIR(info.st_mode)) {
        errno = EISDIR;
        fail_with_errno();
    }
    if (::unlink(path.c_str()) != 0)
        fail_with_errno();
}

}  // namespace thornwallowtrail
