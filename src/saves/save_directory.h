#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace thornwallowtrail {

// The file work of the saved-game store. Every function throws
// std::runtime_error with a short plain description when it fails.

// Bare file names below the directory, walked top-down: the directory's own
// files in the order the file system lists them, then each subdirectory in
// turn. Directories are not listed and links to them are not followed; what
// cannot be read is passed over, so a missing directory lists nothing.
std::vector<std::string> walk_file_names(const std::filesystem::path& directory);

// Creates the directory and any missing parent.
void make_directory(const std::filesystem::path& directory);

// The entries directly in the directory, of any kind.
std::size_t count_entries(const std::filesystem::path& directory);

// Whether anything is at the path: a file, a directory, even a broken link.
bool is_taken(const std::filesystem::path& path);

// Writes the text as a new file `name` in the directory, whole or not at all:
// the directory never holds a partial file and an existing file is never
// replaced. The text goes to an unnamed file in the directory that is linked
// into place; where the file system has no unnamed files, through
// write_through_parent.
void write_new_file(const std::filesystem::path& directory, const std::string& name,
                    std::string_view text);

// The same through a temporary file in the directory's parent, moved into
// place whole; the temporary is removed on every failure.
void write_through_parent(const std::filesystem::path& directory, const std::string& name,
                          std::string_view text);

// A saved game is a few hundred bytes; anything much larger is not one, and
// is not read into memory.
inline constexpr std::size_t kMaxSavedGameSize = 1024 * 1024;

// The whole content of a regular file of at most kMaxSavedGameSize bytes.
std::string read_saved_file(const std::filesystem::path& path);

// Removes a file or a link, never a directory.
void remove_file(const std::filesystem::path& path);

}  // namespace thornwallowtrail
