#include "saves/file_helper.h"

#include <charconv>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "saves/record_reader.h"
#include "saves/restorable_scenes.h"
#include "saves/save_directory.h"
#include "saves/saved_game_format.h"
#include "shell/printable.h"

namespace thornwallowtrail {

namespace {

constexpr std::int64_t kNeverMind = 99;
constexpr std::size_t kMaxGames = 10;
constexpr std::string_view kWaitingForAnotherGame =
    "Another game is saving in this folder; waiting for it to finish...";

[[noreturn]] void fail(const std::string& description) {
    throw std::runtime_error(description);
}

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

// Blanks, an optional sign, decimal digits, blanks; nothing else.
std::int64_t list_number(const std::string& line) {
    std::size_t begin = 0;
    std::size_t end = line.size();
    while (begin < end && is_blank(line[begin])) ++begin;
    while (end > begin && is_blank(line[end - 1])) --end;
    std::string number = line.substr(begin, end - begin);
    // from_chars takes a minus sign but no plus sign.
    if (!number.empty() && number[0] == '+')
        number.erase(0, 1);
    const std::size_t digits = !number.empty() && number[0] == '-' ? 1 : 0;
    if (number.size() == digits ||
        number.find_first_not_of("0123456789", digits) != std::string::npos) {
        fail("not a number: '" + line + "'");
    }
    std::int64_t value = 0;
    if (std::from_chars(number.data(), number.data() + number.size(), value).ec != std::errc{}) {
        fail("number too large: '" + line + "'");
    }
    return value;
}

const std::string& listed_name(const std::map<int, std::string>& files, std::int64_t number) {
    for (const auto& [listed, name] : files) {
        if (listed == number)
            return name;
    }
    fail("no saved game numbered " + std::to_string(number));
}

// The name becomes a path inside the save directory and must stay there.
void check_name(const std::string& name) {
    if (name.find_first_of(std::string_view("/\\\0", 3)) != std::string::npos) {
        fail("a name cannot contain / or \\ or a NUL byte");
    }
}

}  // namespace

FileHelper::FileHelper(Io& io, SaveDirectory& directory) : io_(io), directory_(directory) {}

// The store is asked to keep each change before it is told: a page's store
// keeps it in the browser's database, which may refuse.
Task<FileHelper::SaveOutcome> FileHelper::save_as(BaseScene& scene, std::string name) {
    check_name(name);
    // What no game would load again is not written: a loaded game may be
    // written back larger than it was read.
    GameState record = scene.current_state();
    record.set_current_class(scene.class_name());
    const std::string text = saved_game_text(record);
    if (text.size() > kMaxSavedGameSize)
        fail("the game would take more than 1 MiB, the most a saved game may hold");
    // Also makes a missing lib/: a player must never be unable to save.
    directory_.make();
    // Counted and added under the lock, or games saving at once could each
    // find room for one more game.
    SaveOutcome outcome = SaveOutcome::saved;
    // Said while the save waits, which may be seconds, so that the game does
    // not seem to hang.
    const auto waiting = [&] { io_.say_now(kWaitingForAnotherGame); };
    directory_.check_name(name);
    directory_.locked(
        [&] {
            if (directory_.count() >= kMaxGames) {
                outcome = SaveOutcome::store_full;
                return;
            }
            // A reserved name is the store's own: a game under it would be hidden
            // and removed by a later save.
            if (is_reserved_name(name) || directory_.is_taken(name)) {
                outcome = SaveOutcome::name_taken;
                return;
            }
            scene.current_state().set_current_class(scene.class_name());
            directory_.create(name, text);
            ++folder_changes_;
        },
        waiting);
    if (outcome == SaveOutcome::saved)
        co_await kept_or_removed(std::move(name));
    co_return outcome;
}

// The new file is kept by the store, or gone, so that the folder never shows
// a game that the store would not give back.
Task<void> FileHelper::kept_or_removed(std::string name) {
    try {
        co_await io_.store_changes();
    } catch (const std::runtime_error&) {
        try {
            directory_.remove(name);
        } catch (const std::runtime_error&) {
        }
        --folder_changes_;
        throw;
    }
}

Task<void> FileHelper::save_game(BaseScene& scene) {
    try {
        SaveOutcome outcome = SaveOutcome::name_taken;
        while (outcome == SaveOutcome::name_taken) {
            io_.say("Enter the name of your game to save:");
            std::string name = co_await io_.read_line();
            outcome = co_await save_as(scene, std::move(name));
            if (outcome == SaveOutcome::name_taken) {
                io_.say("That name already exists - please choose another name");
            }
        }
        if (outcome == SaveOutcome::store_full) {
            io_.say("There are already 10 saved games, please delete one first'");
            co_await delete_game();
            co_return;
        }
        io_.say("Your game was saved succesfully");
    } catch (const std::exception& e) {
        io_.say(
            std::string("There was a problem saving your game, tell Orvo about it! Error is: ") +
            e.what());
    }
}

Task<NextScene> FileHelper::load_game(BaseScene&) {
    try {
        io_.say("Saved games:");
        io_.say("------------");
        const std::map<int, std::string> files = list_files();
        io_.say("Which game do you want to load?");
        const std::string typed = co_await io_.read_line();
        const std::int64_t number = list_number(typed);
        if (number == kNeverMind)
            co_return nullptr;
        const std::string& name = listed_name(files, number);
        auto state = std::make_shared<GameState>(
            read_record(directory_.read(name), restorable_scene_names()));
        const std::string class_name = state->current_class.value_or("");
        NextScene scene = get_class_from_class_name(class_name, std::move(state), io_);
        if (!scene)
            fail("no scene a game can resume in is named '" + class_name + "'");
        co_return scene;
    } catch (const std::exception& e) {
        io_.say("Error trying to load your game, sorry! Error is: " + printable(e.what()));
        io_.say("Did you enter a valid number?");
    }
    co_return nullptr;
}

Task<void> FileHelper::delete_game() {
    try {
        const std::map<int, std::string> files = list_files();
        io_.say("Which game do you want to delete?");
        const std::string typed = co_await io_.read_line();
        const std::int64_t number = list_number(typed);
        if (number == kNeverMind)
            co_return;
        const std::string& name = listed_name(files, number);
        io_.say("Are you sure you want to delete: \"" + printable(name) + "\"? (y / n))");
        const std::string answer = co_await io_.read_line();
        if (answer != "y" && answer != "Y")
            co_return;
        directory_.remove(name);
        co_await io_.store_changes();
        ++folder_changes_;
        io_.say("Your game was deleted succesfully");
    } catch (const std::exception& e) {
        io_.say("Error trying to delete your game, sorry! Error is: " + printable(e.what()));
        io_.say("Did you type a valid number?");
    }
}

std::map<int, std::string> FileHelper::list_files() {
    std::map<int, std::string> files;
    int number = 1;
    for (std::string& name : directory_.list()) {
        io_.say(std::to_string(number) + ": " + printable(name));
        files.emplace(number++, std::move(name));
    }
    io_.say("99: Never mind");
    return files;
}

}  // namespace thornwallowtrail
