#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "cli/options.h"
#include "saves/kept_moment.h"
#include "saves/save_directory.h"
#include "shell/play.h"

namespace thornwallowtrail {

// What a native front end brings besides its console: where it keeps the
// newest moment between runs, and where the user's saved games go.
struct FrontEnd {
    // The store of the kept moment, which the front end owns; nothing where
    // it cannot tell where it would be.
    MomentStore* moments = nullptr;
    // Whether this run keeps its moments: only a player at a terminal comes
    // back to one, and a script through pipes must not replace it.
    bool keeps_moments = false;
    // The folder --user-saves keeps saved games in, as the system names the
    // user's data; nothing when the environment names none, and then
    // `user_saves_needs` says what it lacks.
    std::function<std::optional<std::string>()> user_saves_folder;
    std::string_view user_saves_needs;
    // The saved games in the folder the command line chose, made once
    // before the game starts; the front end keeps them for the whole run.
    std::function<SaveDirectory&(const std::filesystem::path& folder)> saved_games_in;
};

// Runs the program as its command line asks and returns its exit status:
// 0 when the game ends, 1 when a transcript cannot be opened or replayed
// or the help or the version cannot be written, 2 when the command line
// makes no sense. The player's console is opened only when a game starts,
// so help, the version and refusals leave the terminal alone. Messages for
// the user go to `out`, complaints to `err`. `help_words` are the front
// end's own in the usage text. `--continue` reads the kept moment whether or
// not this run keeps its own.
int run_program(int argc, char* const argv[],
                const std::function<std::unique_ptr<PlayerConsole>()>& open_console,
                const HelpWords& help_words, std::ostream& out, std::ostream& err,
                const FrontEnd& front = {});

}  // namespace thornwallowtrail
