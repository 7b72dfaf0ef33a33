#pragma once

#include <stdexcept>
#include <string_view>

namespace thornwallowtrail::fuzz {

// A property of the saved-game reader or writer that did not hold. Thrown
// rather than aborting on the spot, so the ordinary tests can name the input
// at fault and go on; escaping the fuzzer's entry it ends the run as a crash.
class BrokenProperty : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// Reads the bytes as a saved game. They must be refused with a
// std::runtime_error that says why, or give a record that comes back equal
// when written out and read again, as one line of printable ASCII. Throws
// BrokenProperty otherwise; any other exception escapes as it is.
void saved_game_target(std::string_view bytes);

}  // namespace thornwallowtrail::fuzz
