#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/game_state.h"

namespace thornwallowtrail {

// The saved-game file: one line of JSON, members in the record's own order,
// ", " and ": " as the only separators, pure ASCII, no final line break.
std::string saved_game_text(const thornwallowtrail::GameState& state);

// JSON text that parse_json accepted, in that same form; each number keeps
// the text it was written with. Members the game does not know are kept as
// this text from the moment they are loaded.
std::string saved_form_of(std::string_view json);

// The members of the object that JSON text parse_json accepted holds: each
// name and the text of its value, in the text's order, repeated names and all.
// `count`, where the check already counted them, spares counting them again.
std::vector<std::pair<std::string, std::string_view>> object_members(
    std::string_view json, std::optional<std::size_t> count = std::nullopt);

// A JSON string of UTF-8 text, quotes included. Everything outside printable
// ASCII is escaped as lower-case \uXXXX (a surrogate pair beyond U+FFFF); the
// slash is left alone. A byte that does not belong to well-formed UTF-8 is
// written as U+FFFD, one per byte, so the output is always valid JSON.
std::string json_string(std::string_view utf8);

}  // namespace thornwallowtrail
