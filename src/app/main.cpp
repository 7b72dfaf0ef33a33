#include <cstring>
#include <iostream>
#include <memory>

#include "app/terminal.h"
#include "cli/program.h"

int main(int argc, char* argv[]) {
    using namespace thornwallowtrail;
    try {
        return run_program(
            argc, argv, [] { return std::make_unique<TerminalConsole>(); }, std::cout, std::cerr);
    } catch (const OutputFailed& failure) {
        std::cerr << "thornwallowtrail: cannot write the output: " << std::strerror(failure.error)
                  << "\n";
        return 1;
    }
}
