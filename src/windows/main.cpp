#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <iostream>
#include <memory>

#include "cli/program.h"
#include "windows/windows_console.h"

int main(int argc, char* argv[]) {
    using namespace thornwallowtrail;
    // The help and the complaints end their lines with LF, as the game's own
    // output does, rather than the C library's CR LF.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    try {
        return run_program(
            argc, argv, [] { return std::make_unique<WindowsConsole>(); }, std::cout, std::cerr);
    } catch (const WindowsOutputFailed& failure) {
        std::cerr << "thornwallowtrail: cannot write the output: " << failure.reason << "\n";
        return 1;
    }
}
