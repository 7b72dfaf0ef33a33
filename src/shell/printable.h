#pragma once

#include <string>
#include <string_view>

namespace thornwallowtrail {

// The text with each control character (the bytes 0x00 to 0x1F and 0x7F, and
// U+0080 to U+009F in UTF-8) shown as one '?', as `ls` does, so that a name
// from a file or a saved game cannot move the cursor, clear the screen or
// start a line of its own. Every other byte, valid UTF-8 or not, is kept.
std::string printable(std::string_view text);

// How a terminal reads the bytes 0x80 to 0x9F: inside UTF-8 characters, or
// each on its own, as a terminal in a locale of single bytes does, which
// takes 0x9B for the start of an escape sequence.
enum class TerminalBytes { utf8, single };

// A line printed on a terminal, so that nothing the game did not write
// itself can act on it and the terminal gets only text of its encoding: as
// printable(), but a tab is kept (a picture spaces with tabs); for a UTF-8
// terminal each byte outside well-formed UTF-8 is a '?' too, and for a
// terminal of single bytes each byte 0x80 to 0x9F is a control.
std::string shown_on_terminal(std::string_view text, TerminalBytes bytes);

}  // namespace thornwallowtrail
