#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace thornwallowtrail {

// The folder of saved games as the store sees it: bare names in, whole
// texts out. Each front end makes its own on the folder it chose (the file
// work below, on the system it runs on) and hands it to the game; tests
// hand it one in memory, or one that fails where they say. Every function
// throws std::runtime_error with a short plain description when it fails.
class SaveDirectory {
public:
    virtual ~SaveDirectory() = default;
    // The names of the saved games, as walk_file_names lists them; nothing
    // when the folder cannot be read.
    virtual std::vector<std::string> list() = 0;
    // Refuses a name that no file here could have (on Windows, bytes that
    // are no UTF-8), before anything is touched.
    virtual void check_name(std::string_view name) = 0;
    // Makes the folder and any missing parent.
    virtual void make() = 0;
    // Runs `work` while this game alone adds to the folder, as
    // with_store_locked does; `waiting` is called when another game makes
    // it wait.
    virtual void locked(const std::function<void()>& work,
                        const std::function<void()>& waiting) = 0;
    // The entries directly in the folder, but the store's own temporaries.
    virtual std::size_t count() = 0;
    // Whether anything at all is under the name.
    virtual bool is_taken(std::string_view name) = 0;
    // A new file, whole or not at all, never replacing one, on disk when
    // this returns.
    virtual void create(const std::string& name, std::string_view text) = 0;
    // A saved game's whole text, at most kMaxSavedGameSize.
    virtual std::string read(std::string_view name) = 0;
    // Removes the file (never a folder), on disk when this returns.
    virtual void remove(std::string_view name) = 0;
};

// The file work of the saved-game store behind each platform's
// SaveDirectory. Every function throws std::runtime_error with a short plain
// description when it fails. Each platform implements these in its front
// end's folder; the build picks one.

// The path of the entry `name` in the directory. A name is UTF-8 text on
// every system, while a path made from a std::string reads it in the narrow
// encoding of the system (on Windows the ANSI code page), so it is converted
// as UTF-8. It is joined as it stands: a name that looks like a drive or a
// root stays inside the directory, where the file work can refuse it. Where
// the system names files in UTF-16, bytes that are no UTF-8 have no name
// there: refused in the store's own words, not the library's.
inline std::filesystem::path entry_path(const std::filesystem::path& directory,
                                        std::string_view name) {
    std::filesystem::path path = directory / "";
    try {
        path += std::filesystem::path(std::u8string(name.begin(), name.end()));
    } catch (const std::filesystem::filesystem_error&) {
        throw std::runtime_error("a name must be valid UTF-8 text");
    }
    return path;
}

// Whether the name is one the store keeps for its own temporary files,
// ".saved-game-<digits>-<digits>.tmp". Such a file is never listed nor
// counted, and one left behind by a crash is removed by a later save.
bool is_reserved_name(std::string_view name);

// The reserved name of a temporary file: the process's number and the try.
std::string reserved_name(std::uint64_t process, int attempt);

// How long a save waits for another game's: ample for any save, and a game
// stuck while saving stops no other for good.
inline constexpr std::chrono::milliseconds kStoreLockWait{10000};

// Runs `work` while this game holds the store's lock on the directory, so
// that games sharing it count and add saved games one at a time. Only
// another game holding the lock is waited for, within `wait`, and `waiting`
// is called once when that wait begins; any other refusal fails at once,
// without running `work`. The directory must exist.
void with_store_locked(const std::filesystem::path& directory, const std::function<void()>& work,
                       const std::function<void()>& waiting = {},
                       std::chrono::milliseconds wait = kStoreLockWait);

// Bare file names below the directory, walked top-down: the directory's own
// files in the order the file system lists them, then each subdirectory in
// turn. Directories and reserved names are not listed and links to
// directories are not followed; what cannot be read is passed over, so a
// missing directory lists nothing.
std::vector<std::string> walk_file_names(const std::filesystem::path& directory);

// Creates the directory and any missing parent.
void make_directory(const std::filesystem::path& directory);

// The entries directly in the directory, of any kind, but reserved names.
std::size_t count_entries(const std::filesystem::path& directory);

// Whether anything is at the path: a file, a directory, even a broken link.
bool is_taken(const std::filesystem::path& path);

// Writes the text as a new file `name` in the directory, whole or not at all:
// the directory never holds a partial file and an existing file is never
// replaced. The text goes to an unnamed file in the directory that is linked
// into place; where the file system has no unnamed files, through
// write_through_temporary. Returns once the new name is on disk.
void write_new_file(const std::filesystem::path& directory, const std::string& name,
                    std::string_view text);

// The same through a temporary file under a reserved name in the directory
// itself, so that the move never crosses file systems. Reserved files already
// there that no running game may still own are removed first; the temporary
// is removed on every way out.
void write_through_temporary(const std::filesystem::path& directory, const std::string& name,
                             std::string_view text);

// A saved game is a few hundred bytes; anything much larger is not one, and
// is not read into memory.
inline constexpr std::size_t kMaxSavedGameSize = 1024 * 1024;

// The whole content of a regular file of at most `limit` bytes, following
// links; a larger one fails with `too_large`. Anything else but a directory
// is refused before it is opened: opening a device or a pipe can act on it,
// or wait for ever.
std::string read_regular_file(const std::filesystem::path& path, std::size_t limit,
                              const std::string& too_large);

// A saved game's file, read as above.
inline std::string read_saved_file(const std::filesystem::path& path) {
    return read_regular_file(path, kMaxSavedGameSize, "the file is larger than 1 MiB");
}

// Removes a file or a link, never a directory; returns once that is on disk.
void remove_file(const std::filesystem::path& path);

// The saved games in a folder of the file system the game runs on, through
// the file work above that its front end's build provides. Touches no file
// until asked.
class FolderSaveDirectory final : public SaveDirectory {
public:
    explicit FolderSaveDirectory(std::filesystem::path folder) : folder_(std::move(folder)) {}

    std::vector<std::string> list() override;
    void check_name(std::string_view name) override;
    void make() override;
    void locked(const std::function<void()>& work, const std::function<void()>& waiting) override;
    std::size_t count() override;
    bool is_taken(std::string_view name) override;
    void create(const std::string& name, std::string_view text) override;
    std::string read(std::string_view name) override;
    void remove(std::string_view name) override;

private:
    std::filesystem::path folder_;
};

}  // namespace thornwallowtrail
