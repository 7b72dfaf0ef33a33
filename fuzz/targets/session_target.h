#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace thornwallowtrail::fuzz {

// Plays one whole run of the program on the bytes. The lines typed are the
// bytes split at '\n' (a last line without one counts too), taken from the
// front; each random draw takes bytes from the back, and a draw with none
// left gives its low bound. When the first line (the Enter that starts the
// game, whose text is ignored) begins with '{', it is also put in the save
// directory as the saved game "start", so "load game" and "1" go on from any
// record. The save directory is emptied first, so every run stands alone.
//
// The run ends when the game ends or input ends. Any other exception escapes,
// and so does std::logic_error for a draw whose range is empty: both are
// faults of the game. With a transcript, what was printed and, marked "> ",
// what was read are appended to it ("<clear>" marks a clear).
void session_target(std::string_view bytes, std::vector<std::string>* transcript = nullptr);

}  // namespace thornwallowtrail::fuzz
