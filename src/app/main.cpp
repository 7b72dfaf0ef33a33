#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <iostream>
#include <memory>
#include <string_view>

#include "app/place_file.h"
#include "app/terminal.h"
#include "cli/program.h"

namespace {

constexpr thornwallowtrail::HelpWords kHelpWords{.at_the_console = "on a terminal",
                                                 .end_of_input = "Ctrl-D",
                                                 .save_folder = "lib/saved_games",
                                                 .history = R"(On a terminal, the commands
typed are kept for the next run in $XDG_STATE_HOME/thornwallowtrail/history
(by default ~/.local/state/thornwallowtrail/history), and the place where the
game was left in "place" beside it, for --continue.
)"};

constexpr std::string_view kComeBackHint = "To come back here: thornwallowtrail --continue";

}  // namespace

int main(int argc, char* argv[]) {
    using namespace thornwallowtrail;
    // Under a file-size limit a write past it then fails with EFBIG and takes
    // the paths every failed write takes (a save's message, the transcript's
    // warning, the output's exit status 1) instead of killing the game.
    ::signal(SIGXFSZ, SIG_IGN);
    // As with the history: only a player at a terminal comes back to a place.
    const PlaceFront place{
        []() -> std::unique_ptr<PlaceStore> {
            if (std::optional<std::filesystem::path> file = PlaceFile::default_file())
                return std::make_unique<PlaceFile>(*file);
            return nullptr;
        },
        isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1, kComeBackHint};
    try {
        return run_program(
            argc, argv, [] { return std::make_unique<TerminalConsole>(); }, kHelpWords, std::cout,
            std::cerr, place);
    } catch (const OutputFailed& failure) {
        std::cerr << "thornwallowtrail: cannot write the output: " << std::strerror(failure.error)
                  << "\n";
        return 1;
    }
}
