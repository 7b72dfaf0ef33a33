// Prints the lines the comparison with the Linux build types: the
// walkthrough's legs, with the game saved under the name given once the
// plane is behind. The name goes beyond ASCII, UTF-8 on Linux and UTF-16
// on Windows, to be one file on both; it is written here, as a command line
// on Windows comes in the ANSI code page.
#include <iostream>

#include "support/lines.h"
#include "support/walkthrough.h"

int main() {
    using namespace thornwallowtrail::test;
    const Lines lines = concat({to_the_plane,
                                {"save game", "caf\u00e9 \u00e0 la mode"},
                                to_the_cave,
                                through_the_maze,
                                to_the_cliff,
                                {""}});
    for (const std::string& line : lines) std::cout << line << '\n';
    return std::cout.flush() ? 0 : 1;
}
