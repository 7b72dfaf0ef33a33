/*
 * Checks that a saved game survives a round trip: the input is read into a record, the record
 * written as text, and that text read again. The two records are compared rather than the texts,
 * so an accepted input need not be spelled as the writer would spell it.
 */
#include "targets/saved_game_target.h"

#include <algorithm>
#include <optional>
#include <string>

#include "saves/record_reader.h"
#include "saves/restorable_scenes.h"
#include "saves/saved_game_format.h"
#include "shell/game_state.h"

namespace thornwallowtrail::fuzz {

namespace {

// A line end is below 0x20 and fails too, which holds the text to one line.
bool printable_ascii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

// As the game reads a saved game: in any of its scenes.
GameState read_saved(std::string_view text) {
    return read_record(text, restorable_scene_names());
}

}  // namespace

void saved_game_target(std::string_view bytes) {
    const std::optional<GameState> record = read_or_refuse(read_saved, bytes, "the input");
    if (!record)
        return;
    const std::string text = saved_game_text(*record);
    if (!printable_ascii(text))
        throw BrokenProperty("the saved-game text is not one line of printable ASCII: " + text);
    const std::optional<GameState> again = read_or_refuse(read_saved, text, "the saved-game text");
    if (!again)
        throw BrokenProperty("the reader refuses what the writer wrote: " + text);
    if (*again != *record)
        throw BrokenProperty("the record changed on its way through the file: " + text);
}

}  // namespace thornwallowtrail::fuzz
