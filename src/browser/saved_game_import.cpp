// Brings a saved game from a file into the browser's store, under the same
// rules as a save: a name the store can keep, at most ten games, never over
// another game, and only a record that a load would accept.

#include <emscripten.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <system_error>

#include "saves/record_reader.h"
#include "saves/restorable_scenes.h"
#include "saves/save_directory.h"

namespace thornwallowtrail {

namespace {

constexpr std::size_t kMaxGames = 10;

[[noreturn]] void fail(const std::string& description) {
    throw std::runtime_error(description);
}

void check_name(std::string_view name) {
    if (name.empty() || name == "." || name == "..")
        fail("a saved game needs a name");
    if (name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos)
        fail("a name cannot contain / or \\ or a NUL byte");
    if (is_reserved_name(name))
        fail("that name is kept for the store's own files");
    // As in a save: a terminal's folder could not take a longer name.
    if (name.size() > 255)
        fail("the name is longer than 255 bytes");
}

void check_record(std::string_view text) {
    if (text.size() > kMaxSavedGameSize)
        fail("the file is larger than 1 MiB");
    const GameState state = read_record(text, restorable_scene_names());
    const std::string class_name = state.current_class.value_or("");
    const auto names = restorable_scene_names();
    if (std::find(names.begin(), names.end(), class_name) == names.end())
        fail("no scene a game can resume in is named '" + class_name + "'");
}

// Written whole in one synchronous step; the page then mirrors it into the
// database and removes it again if that fails.
void create_whole(const std::filesystem::path& path, std::string_view text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (errno == EEXIST)
            fail("there is already a saved game of that name");
        fail(std::generic_category().message(errno));
    }
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    const int error = errno;
    if (::close(fd) != 0 || !written) {
        ::unlink(path.c_str());
        fail(std::generic_category().message(written ? errno : error));
    }
}

void import_game(const std::filesystem::path& directory, const std::string& name,
                 std::string_view text) {
    check_name(name);
    check_record(text);
    if (count_entries(directory) >= kMaxGames)
        fail("there are already 10 saved games, please delete one first");
    if (is_taken(entry_path(directory, name)))
        fail("there is already a saved game of that name");
    create_whole(entry_path(directory, name), text);
}

char* copy_for_page(const std::string& text) {
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy)
        std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

}  // namespace

}  // namespace thornwallowtrail

// Called by the page while the game waits for a line. Returns 0 once the
// game is in the in-memory folder, or why it was refused, in memory the page
// frees.
extern "C" EMSCRIPTEN_KEEPALIVE char* import_saved_game(const char* directory, const char* name,
                                                        const char* text, int length) {
    using namespace thornwallowtrail;
    try {
        import_game(directory, name, std::string_view(text, static_cast<std::size_t>(length)));
        return nullptr;
    } catch (const std::exception& e) {
        return copy_for_page(e.what());
    }
}
