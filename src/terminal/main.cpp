#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "cli/line_stream.h"
#include "cli/program.h"
#include "saves/save_directory.h"
#include "terminal/moment_file.h"
#include "terminal/terminal.h"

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
)",
    .user_saves = R"(
                           $XDG_DATA_HOME/thornwallowtrail/saved_games
                           (~/.local/share/thornwallowtrail/saved_games by
                           default), whatever the current folder; the
                           desktop menu starts the game so)"};

// The user's data folder, where a game started from a desktop menu (whose
// working folder is the home folder) saves without littering it. As the
// XDG base directories want, a relative value is ignored.
std::optional<std::string> user_saves_folder() {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data != nullptr && data[0] == '/')
        return std::string(data) + "/thornwallowtrail/saved_games/";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return std::string(home) + "/.local/share/thornwallowtrail/saved_games/";
    return std::nullopt;
}

// Each line of a message as the game's own lines: on a terminal, nothing
// from the command line may act on it.
thornwallowtrail::LineStream::Sink message_sink() {
    using namespace thornwallowtrail;
    std::optional<TerminalBytes> terminal;
    if (isatty(STDERR_FILENO) == 1)
        terminal = terminal_bytes();
    return [terminal](std::string_view line, bool ended) {
        std::string shown = terminal ? shown_on_terminal(line, *terminal) : std::string(line);
        if (ended)
            shown += '\n';
        std::string_view rest = shown;
        while (!rest.empty()) {
            const ssize_t written = ::write(STDERR_FILENO, rest.data(), rest.size());
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return;  // as with std::cerr: nowhere left to complain
            rest.remove_prefix(static_cast<std::size_t>(written));
        }
    };
}

}  // namespace

int main(int argc, char* argv[]) {
    using namespace thornwallowtrail;
    // Under a file-size limit a write past it then fails with EFBIG and takes
    // the paths every failed write takes (a save's message, the transcript's
    // warning, the output's exit status 1) instead of killing the game.
    ::signal(SIGXFSZ, SIG_IGN);
    // As with the history: only a player at a terminal comes back to a
    // moment. The store outlives the console, whose signals settle its last
    // write; opening it touches no file.
    std::optional<MomentFile> moments;
    if (std::optional<std::filesystem::path> file = MomentFile::default_file())
        moments.emplace(*file);
    std::optional<FolderSaveDirectory> saved_games;
    const FrontEnd front{moments ? &*moments : nullptr,
                         isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1, user_saves_folder,
                         "neither XDG_DATA_HOME nor HOME names one",
                         [&saved_games](const std::filesystem::path& folder) -> SaveDirectory& {
                             return saved_games.emplace(folder);
                         }};
    const auto open_console = [&moments] {
        return std::make_unique<TerminalConsole>([&moments] {
            if (moments)
                moments->settle();
        });
    };
    LineStream errors(message_sink());
    try {
        return run_program(argc, argv, open_console, kHelpWords, std::cout, errors, front);
    } catch (const OutputFailed& failure) {
        errors << "thornwallowtrail: cannot write the output: " << std::strerror(failure.error)
               << "\n";
        return 1;
    }
}
