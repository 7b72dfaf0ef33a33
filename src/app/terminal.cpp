#include "app/terminal.h"

#include <unistd.h>

#include <iostream>

namespace thornwallowtrail {

TerminalConsole::TerminalConsole() : output_is_terminal_(isatty(STDOUT_FILENO) == 1) {
    std::ios::sync_with_stdio(false);
    std::cin.tie(nullptr);
}

void TerminalConsole::print(std::string_view line) {
    std::cout.write(line.data(), static_cast<std::streamsize>(line.size()));
    std::cout.put('\n');
}

std::optional<std::string> TerminalConsole::read_line() {
    std::cout.flush();
    std::string line;
    if (!std::getline(std::cin, line))
        return std::nullopt;
    // A CR LF line end loses its CR; a last line without any line end is
    // taken as it is.
    if (!std::cin.eof() && !line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

void TerminalConsole::clear() {
    // Home and erase the screen; the scrollback stays so a player can look
    // back at a clue. A pipe or a file gets nothing.
    if (output_is_terminal_)
        std::cout << "\x1b[H\x1b[2J";
}

}  // namespace thornwallowtrail
