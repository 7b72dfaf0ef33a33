#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cli/program.h"
#include "windows/utf16.h"
#include "windows/windows_console.h"

namespace {

// The console keeps its own history, for one run only.
constexpr std::string_view kHistoryHelp = R"(In a console, the arrow keys
recall the commands typed during this run; they are not kept for the next.
)";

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
    try {
        return run_program(
            argc, argv.data(), [] { return std::make_unique<WindowsConsole>(); }, kHistoryHelp,
            std::cout, std::cerr);
    } catch (const WindowsOutputFailed& failure) {
        std::cerr << "thornwallowtrail: cannot write the output: " << failure.reason << "\n";
        return 1;
    }
}
