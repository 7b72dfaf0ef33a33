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

constexpr thornwallowtrail::HelpWords kHelpWords{
    .at_the_console = "on a terminal",
    .end_of_input = "Ctrl-D",
    .save_folder = "lib/saved_games",
    .history = R"(On a terminal, the commands
typed are kept for the next run in $XDG_STATE_HOME/thornwallowtrail/history
(by default ~/.local/state/thornwallowtrail/history), and the place where the
game was left in "place" beside it, for --continue.
)",
    .take_back = R"(On a terminal, Alt-U (or Esc then u) takes back the last move, up to 100
moves back, even the one that killed you: the game goes back to where it
stood, its random draws too, while saved games stay as they are. A transcript
records each move taken back, and --replay takes it back again.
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
    // The store outlives the console, whose signals settle its last write.
    PlaceFile* place_file = nullptr;
    const PlaceFront place{[&place_file]() -> std::unique_ptr<PlaceStore> {
                               std::optional<std::filesystem::path> file =
                                   PlaceFile::default_file();
                               if (!file)
                                   return nullptr;
                               auto store = std::make_unique<PlaceFile>(*file);
                               place_file = store.get();
                               return store;
                           },
                           isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1, kComeBackHint};
    const auto open_console = [&place_file] {
        return std::make_unique<TerminalConsole>([place_file] {
            if (place_file != nullptr)
                place_file->settle();
        });
    };
    try {
        return run_program(argc, argv, open_console, kHelpWords, std::cout, std::cerr, place);
    } catch (const OutputFailed& failure) {
        std::cerr << "thornwallowtrail: cannot write the output: " << std::strerror(failure.error)
                  << "\n";
        return 1;
    }
}
