#pragma once

#include <string>
#include <string_view>

namespace thornwallowtrail {

// The text with each control character (the bytes 0x00 to 0x1F and 0x7F, and
// U+0080 to U+009F in UTF-8) shown as one '?', as `ls` does, so that a name
// from a file or a saved game cannot move the cursor, clear the screen or
// start a line of its own. Every other byte, valid UTF-8 or not, is kept.
std::string printable(std::string_view text);

}  // namespace thornwallowtrail
