#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "cli/options.h"
#include "saves/kept_place.h"
#include "shell/io.h"

namespace thornwallowtrail {

// Where a front end keeps the game's place between runs.
struct PlaceFront {
    // The store; nothing where the front end cannot tell where it would be.
    std::function<std::unique_ptr<PlaceStore>()> open_store;
    // Whether this run keeps its place: only a player at a terminal comes
    // back to one, and a script through pipes must not replace it.
    bool keeps = false;
    // The folder --user-saves keeps saved games in, as the system names the
    // user's data; nothing when the environment names none, and then
    // `user_saves_needs` says what it lacks.
    std::function<std::optional<std::string>()> user_saves_folder;
    std::string_view user_saves_needs;
};

// Runs the program as its command line asks and returns its exit status:
// 0 when the game ends, 1 when a transcript cannot be opened or replayed
// or the help or the version cannot be written, 2 when the command line
// makes no sense. The player's console is opened
// only when a game starts, so help, the version and refusals leave the
// terminal alone. Messages for the user go to `out`, complaints to `err`.
// `help_words` are the front end's own in the usage text.
// `--continue` reads the place from `place` whether or not this run keeps it.
int run_program(int argc, char* const argv[],
                const std::function<std::unique_ptr<Console>()>& open_console,
                const HelpWords& help_words, std::ostream& out, std::ostream& err,
                const PlaceFront& place = {});

}  // namespace thornwallowtrail
