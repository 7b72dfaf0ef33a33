#include "targets/saved_game_target.h"

#include <algorithm>
#include <optional>
#include <string>

#include "saves/record_reader.h"
#include "saves/saved_game_format.h"
#include "shell/game_state.h"

namespace thornwallowtrail::fuzz {

namespace {

bool printable_ascii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

}  // namespace

void saved_game_target(std::string_view bytes) {
    const std::optional<GameState> record = read_or_refuse(read_record, bytes, "the input");
    if (!record)
        return;
    const std::string text = saved_game_text(*record);
    if (!printable_ascii(text))
        throw BrokenProperty("the saved-game text is not one line of printable ASCII: " + text);
    const std::optional<GameState> again = read_or_refuse(read_record, text, "the saved-game text");
    if (!again)
        throw BrokenProperty("the reader refuses what the writer wrote: " + text);
    if (*again != *record)
        throw BrokenProperty("the record changed on its way through the file: " + text);
}

}  // namespace thornwallowtrail::fuzz
