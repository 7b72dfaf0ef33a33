#pragma once

#include "shell/io.h"

namespace thornwallowtrail {

// The game as a screen reader or a braille display wants it: each picture is
// the one line that says what it shows, prose and laid-out lines go out as
// they stand (a reader wraps them itself), and a clear writes nothing, so no
// screenful of blank lines is announced. Everything else passes unchanged to
// the player's console.
class ScreenReaderConsole : public Console {
public:
    explicit ScreenReaderConsole(Console& player) : player_(player) {}

    void print(std::string_view line) override { player_.print_drawn(line); }
    void print_drawn(std::string_view line) override { player_.print_drawn(line); }
    void print_laid_out(std::string_view line) override { player_.print_drawn(line); }
    void show_picture(const Picture& picture) override { player_.print_drawn(described(picture)); }
    std::optional<std::string> read_line(Reading reading) override {
        return player_.read_line(reading);
    }
    void clear() override {}
    void flush() override { player_.flush(); }
    void offer_take_back(bool possible) override { player_.offer_take_back(possible); }
    bool offers_take_back() const override { return player_.offers_take_back(); }
    std::string_view take_back_key() const override { return player_.take_back_key(); }

private:
    Console& player_;
};

}  // namespace thornwallowtrail
