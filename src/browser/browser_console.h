#pragma once

#include <streambuf>

#include "shell/io.h"

namespace thornwallowtrail {

// The page as the game's console: lines go to the page's log (pictures
// marked as such, so the page never wraps them), a clear starts a fresh
// screen there, and a read waits, through ASYNCIFY, for the line the player
// enters, cut at the length a terminal's line is cut at. The page never ends
// input, so a read always returns a line.
class BrowserConsole : public Console {
public:
    void print(std::string_view line) override;
    void print_drawn(std::string_view line) override;
    void print_laid_out(std::string_view line) override;
    std::optional<std::string> read_line(Reading reading) override;
    void clear() override;
};

// Hands what is written to the page, which keeps the transcript of the game
// for the player to download.
class PageTranscriptBuffer : public std::streambuf {
protected:
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int_type overflow(int_type c) override;
};

// Tells the page that the game has ended.
void tell_page_game_ended();

}  // namespace thornwallowtrail
