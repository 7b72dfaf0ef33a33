#include <iostream>
#include <memory>

#include "app/terminal.h"
#include "cli/program.h"

int main(int argc, char* argv[]) {
    using namespace thornwallowtrail;
    return run_program(
        argc, argv, [] { return std::make_unique<TerminalConsole>(); }, std::cout, std::cerr);
}
