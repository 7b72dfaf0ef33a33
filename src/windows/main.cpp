#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/line_stream.h"
#include "cli/program.h"
#include "saves/save_directory.h"
#include "shell/printable.h"
#include "windows/moment_file.h"
#include "windows/utf16.h"
#include "windows/windows_console.h"

namespace {

// A console's keys and Windows' paths; the console keeps its own history,
// for one run only.
constexpr thornwallowtrail::HelpWords kHelpWords{
    .at_the_console = "in a console",
    .end_of_input = "Ctrl-Z then Enter",
    .save_folder = "lib\\saved_games",
    .history = R"(In a console, the arrow keys
recall the commands typed during this run; they are not kept for the next.
The place where the game was left is kept for --continue in
%LOCALAPPDATA%\thornwallowtrail\place.
)",
    .take_back = R"(In a console, Ctrl-U takes back the last move, up to 100 moves back, even
the one that killed you: the game goes back to where it stood, its random
draws too, while saved games stay as they are. A transcript records each
move taken back, and --replay takes it back again.
)",
    .user_saves = R"(
                           %LOCALAPPDATA%\thornwallowtrail\saved_games,
                           whatever the current folder)"};

constexpr int kReaderGoneStatus = 141;

// The user's local application data, whatever folder the game was started
// from, in UTF-8 as the game names every path.
std::optional<std::string> user_saves_folder() {
    const wchar_t* local = _wgetenv(L"LOCALAPPDATA");
    if (local == nullptr || !std::filesystem::path(local).is_absolute())
        return std::nullopt;
    std::optional<std::string> folder = thornwallowtrail::utf16_to_utf8(local);
    if (!folder)
        return std::nullopt;
    return *folder + "\\thornwallowtrail\\saved_games\\";
}

bool is_console(DWORD which) {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(which), &mode) != 0;
}

// Each line of a message as the game's own lines: to a console in UTF-16,
// whatever its code page (which the game sets only once it plays), with
// its control characters shown as '?'; to a pipe or a file byte for byte.
thornwallowtrail::LineStream::Sink message_sink() {
    using namespace thornwallowtrail;
    const HANDLE handle = GetStdHandle(STD_ERROR_HANDLE);
    const bool console = is_console(STD_ERROR_HANDLE);
    return [handle, console](std::string_view line, bool ended) {
        if (console) {
            std::wstring shown =
                utf8_to_utf16_lenient(shown_on_terminal(line, TerminalBytes::utf8));
            if (ended)
                shown += L'\n';
            DWORD written = 0;
            WriteConsoleW(handle, shown.data(), static_cast<DWORD>(shown.size()), &written,
                          nullptr);
            return;
        }
        std::string bytes(line);
        if (ended)
            bytes += '\n';
        DWORD written = 0;
        WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    };
}

}  // namespace

// The command line in UTF-16, as typed: the narrow one would pass through
// the ANSI code page, which has no letters for most names (a folder named
// in Cyrillic, or "Œuvre" under another code page). It is made UTF-8 once,
// the encoding in which the game opens every path.
int wmain(int argc, wchar_t* wide_argv[]) {
    using namespace thornwallowtrail;
    // The help and the complaints end their lines with LF, as the game's own
    // output does, rather than the C library's CR LF.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    std::vector<std::string> arguments;
    for (int i = 0; i < argc; ++i) arguments.push_back(utf16_to_utf8_lenient(wide_argv[i]));
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    // Only a player at the console comes back to a moment. Opening the
    // store touches no file.
    std::optional<MomentFile> moments;
    if (std::optional<std::filesystem::path> file = MomentFile::default_file())
        moments.emplace(*file);
    std::optional<FolderSaveDirectory> saved_games;
    const FrontEnd front{moments ? &*moments : nullptr,
                         is_console(STD_INPUT_HANDLE) && is_console(STD_OUTPUT_HANDLE),
                         user_saves_folder, "LOCALAPPDATA names none",
                         [&saved_games](const std::filesystem::path& folder) -> SaveDirectory& {
                             return saved_games.emplace(folder);
                         }};
    LineStream errors(message_sink());
    try {
        return run_program(
            argc, argv.data(), [] { return std::make_unique<WindowsConsole>(); }, kHelpWords,
            std::cout, errors, front);
    } catch (const WindowsOutputFailed& failure) {
        // A closed pipe ends the game quietly, as SIGPIPE does on Linux,
        // with the status a shell reports there.
        if (failure.reader_gone)
            return kReaderGoneStatus;
        errors << "thornwallowtrail: cannot write the output: " << failure.reason << "\n";
        return 1;
    }
}
