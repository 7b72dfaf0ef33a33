#pragma once

#include <string_view>

#include "targets/broken_property.h"

namespace thornwallowtrail::fuzz {

// Reads the bytes as a saved game. They must be refused with a
// std::runtime_error that says why, or give a record that comes back equal
// when written out and read again, as one line of printable ASCII. Throws
// BrokenProperty otherwise; any other exception escapes as it is.
void saved_game_target(std::string_view bytes);

}  // namespace thornwallowtrail::fuzz
