#include "app/terminal.h"
#include "shell/game.h"

int main() {
    using namespace thornwallowtrail;
    TerminalConsole console;
    SystemRandom random;
    try {
        Game(console, random, "lib/saved_games/").run();
    } catch (const EndOfInput&) {
        // Input has ended: leave quietly.
    }
    return 0;
}
