#pragma once

#include <string_view>

#include "shell/io.h"
#include "transcript/transcript_console.h"

namespace thornwallowtrail {

// The page as the game's console: lines go to the page's log (pictures
// marked as such, so the page never wraps them), and a clear starts a fresh
// screen there. The page reads the player's lines itself and hands them to
// the game (Play); before each read it learns what the read is for and
// whether its Undo button may take a move back there.
class BrowserConsole : public Console {
public:
    void print(std::string_view line) override;
    void print_drawn(std::string_view line) override;
    void print_laid_out(std::string_view line) override;
    // The rows drawn, hidden from screen readers, and the description given
    // to them in the picture's place.
    void show_picture(const Picture& picture) override;
    void clear() override;
    void before_read(Reading reading, bool can_take_back) override;
    // The page's Undo button and its key take the move back.
    bool offers_take_back() const override { return true; }
    // The page's shortcut for Undo, which the death screen names as a
    // terminal names its key.
    std::string_view take_back_key() const override { return "Alt+U"; }
};

// The page's setting "Pictures": while it says "describe", each picture is
// its described line, for everyone and in the transcript, as a screen reader
// gets it on a terminal; otherwise the whole picture goes on. The outermost
// layer, so the transcript records what the player got.
class PictureSetting : public ConsoleLayer {
public:
    using ConsoleLayer::ConsoleLayer;
    void show_picture(const Picture& picture) override;
};

// Hands the transcript to the page, which keeps it for the player to
// download; the page's memory never refuses it.
class PageTranscript : public TranscriptSink {
public:
    bool write(std::string_view text) override;
};

}  // namespace thornwallowtrail
