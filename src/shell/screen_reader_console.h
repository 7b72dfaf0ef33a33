#pragma once

#include "shell/io.h"

namespace thornwallowtrail {

// The game as a screen reader or a braille display wants it: each picture is
// the one line that says what it shows, prose and laid-out lines go out as
// they stand (a reader wraps them itself), and a clear writes nothing, so no
// screenful of blank lines is announced. Everything else passes unchanged to
// the player's console.
class ScreenReaderConsole : public ConsoleLayer {
public:
    explicit ScreenReaderConsole(Console& player) : ConsoleLayer(player) {}

    void print(std::string_view line) override { inner().print_drawn(line); }
    void print_drawn(std::string_view line) override { inner().print_drawn(line); }
    void print_laid_out(std::string_view line) override { inner().print_drawn(line); }
    void show_picture(const Picture& picture) override { inner().print_drawn(described(picture)); }
    void clear() override {}
};

}  // namespace thornwallowtrail
