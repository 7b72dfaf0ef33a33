#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <utility>

#include "shell/io.h"
#include "transcript/transcript_format.h"

namespace thornwallowtrail {

// Passes everything on to the player's console and writes it to a
// transcript as it goes. The transcript is flushed before every read, the
// only place the game waits, so a crash or a closed terminal loses nothing.
// If it can no longer be written, the game goes on and it is told once.
class TranscriptConsole : public Console {
public:
    TranscriptConsole(Console& player, std::ostream& transcript,
                      std::function<void()> on_write_failure);

    void print(std::string_view line) override;
    void print_drawn(std::string_view line) override;
    void print_laid_out(std::string_view line) override;
    void show_picture(const Picture& picture) override;
    std::optional<std::string> read_line(Reading reading) override;
    void clear() override;
    void flush() override { player_.flush(); }
    void offer_take_back(bool possible) override { player_.offer_take_back(possible); }
    bool offers_take_back() const override { return player_.offers_take_back(); }
    std::string_view take_back_key() const override { return player_.take_back_key(); }

private:
    void write(const std::string& lines);

    Console& player_;
    std::ostream& transcript_;
    std::function<void()> on_write_failure_;
    bool failed_ = false;
};

// Answers reads with the lines typed in a recorded run, each shown after
// "> " as the transcript shows it, and takes moves back where the run did,
// then hands reads on to the player's console, so a tester can play on from
// where the record ends.
class ReplayConsole : public Console {
public:
    ReplayConsole(Console& player, TypedLines typed) : player_(player), typed_(std::move(typed)) {}

    void print(std::string_view line) override { player_.print(line); }
    void print_drawn(std::string_view line) override { player_.print_drawn(line); }
    void print_laid_out(std::string_view line) override { player_.print_laid_out(line); }
    void show_picture(const Picture& picture) override { player_.show_picture(picture); }
    std::optional<std::string> read_line(Reading reading) override;
    void clear() override { player_.clear(); }
    void flush() override { player_.flush(); }
    void offer_take_back(bool possible) override { player_.offer_take_back(possible); }
    bool offers_take_back() const override { return true; }  // as the run recorded did
    std::string_view take_back_key() const override { return player_.take_back_key(); }

private:
    Console& player_;
    TypedLines typed_;
};

}  // namespace thornwallowtrail
