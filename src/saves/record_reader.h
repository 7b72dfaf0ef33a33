#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

#include "saves/record_members.h"
#include "shell/game_state.h"

namespace thornwallowtrail {

// Objects and arrays nested deeper than this are refused: the library copies,
// compares and prints values recursively, so a deeper file could overflow the
// stack once its unknown members are kept and saved again.
inline constexpr int kMaxJsonDepth = 64;

// Checks that the text is JSON nested no deeper than kMaxJsonDepth, without
// building its value; true when that value is an object. Throws
// std::runtime_error with a short plain description ("not JSON: ...") when
// it is not one.
bool check_json(std::string_view text);

// Any JSON text, checked as check_json does, then parsed. An object's members
// are listed in name order; their order in the text, where it matters, comes
// from object_members.
nlohmann::json parse_json(std::string_view text);

// The record a saved game holds, checked member by member before it may
// replace the game, its scene one of `scenes`. Members the game does not know
// keep their place and their saved form. Throws std::runtime_error naming the
// member at fault.
GameState read_record(std::string_view text, SceneNames scenes);

// The same for a record that is a value inside JSON text check_json has
// accepted (a kept moment's game), which is not checked a second time.
GameState read_checked_record(std::string_view text, SceneNames scenes);

}  // namespace thornwallowtrail
