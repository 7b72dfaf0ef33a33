#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string_view>

#include "shell/io.h"

namespace thornwallowtrail {

// Runs the program as its command line asks and returns its exit status:
// 0 when the game ends, 1 when a transcript cannot be opened or replayed
// or the help or the version cannot be written, 2 when the command line
// makes no sense. The player's console is opened
// only when a game starts, so help, the version and refusals leave the
// terminal alone. Messages for the user go to `out`, complaints to `err`.
// `history_help` ends the usage text: where the front end keeps commands.
int run_program(int argc, char* const argv[],
                const std::function<std::unique_ptr<Console>()>& open_console,
                std::string_view history_help, std::ostream& out, std::ostream& err);

}  // namespace thornwallowtrail
