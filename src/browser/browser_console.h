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
    // The rows drawn, hidden from screen readers, and the description given
    // to them in the picture's place.
    void show_picture(const Picture& picture) override;
    std::optional<std::string> read_line(Reading reading) override;
    void clear() override;
    // The page's Undo button and its key take the move back.
    void offer_take_back(bool possible) override { take_back_possible_ = possible; }
    bool offers_take_back() const override { return true; }
    // The page's shortcut for Undo, which the death screen names as a
    // terminal names its key.
    std::string_view take_back_key() const override { return "Alt+U"; }

private:
    bool take_back_possible_ = false;
};

// The page's setting "Pictures": while it says "describe", each picture is
// its described line, for everyone and in the transcript, as a screen reader
// gets it on a terminal; otherwise the whole picture goes on. Put outside
// the transcript.
class PictureSetting : public Console {
public:
    explicit PictureSetting(Console& player) : player_(player) {}

    void print(std::string_view line) override { player_.print(line); }
    void print_drawn(std::string_view line) override { player_.print_drawn(line); }
    void print_laid_out(std::string_view line) override { player_.print_laid_out(line); }
    void show_picture(const Picture& picture) override;
    std::optional<std::string> read_line(Reading reading) override {
        return player_.read_line(reading);
    }
    void clear() override { player_.clear(); }
    void flush() override { player_.flush(); }
    void offer_take_back(bool possible) override { player_.offer_take_back(possible); }
    bool offers_take_back() const override { return player_.offers_take_back(); }
    std::string_view take_back_key() const override { return player_.take_back_key(); }

private:
    Console& player_;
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
