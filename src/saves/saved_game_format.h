#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "shell/game_state.h"

namespace thornwallowtrail {

// The saved-game file: one line of JSON, members in the record's own order,
// ", " and ": " as the only separators, pure ASCII, no final line break.
std::string saved_game_text(const GameState& state);

// A parsed value in that same form. Members the game does not know are kept
// as this text from the moment they are loaded.
std::string saved_form_of(const nlohmann::ordered_json& value);

// A JSON string of UTF-8 text, quotes included. Everything outside printable
// ASCII is escaped as lower-case \uXXXX (a surrogate pair beyond U+FFFF); the
// slash is left alone. A byte that does not belong to well-formed UTF-8 is
// written as U+FFFD, one per byte, so the output is always valid JSON.
std::string json_string(std::string_view utf8);

}  // namespace thornwallowtrail
