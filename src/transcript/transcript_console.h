#pragma once

#include <functional>
#include <string>
#include <utility>

#include "shell/io.h"
#include "shell/play.h"
#include "transcript/transcript_format.h"

namespace thornwallowtrail {

// Where a transcript is written: a file on a native front end, the page's
// download in a browser. False once it can no longer be written.
class TranscriptSink {
public:
    virtual ~TranscriptSink() = default;
    virtual bool write(std::string_view text) = 0;
    // Out where a crash cannot lose it: before every wait.
    virtual bool flush() { return true; }
};

// Passes everything on to the player's console and writes it to a
// transcript as it goes, with the lines the game was given. The transcript
// is flushed before every read, the only place the game waits, so a crash
// or a closed terminal loses nothing. If it can no longer be written, the
// game goes on and it is told once.
class TranscriptConsole : public ConsoleLayer {
public:
    TranscriptConsole(Console& player, TranscriptSink& transcript,
                      std::function<void()> on_write_failure);

    void print(std::string_view line) override;
    void print_drawn(std::string_view line) override;
    void print_laid_out(std::string_view line) override;
    void show_picture(const Picture& picture) override;
    void clear() override;
    void before_read(Reading reading, bool can_take_back) override;
    void typed(std::string_view line) override;
    void took_back() override;

private:
    void write(const std::string& lines);

    TranscriptSink& transcript_;
    std::function<void()> on_write_failure_;
    bool failed_ = false;
};

// Answers reads with the lines typed in a recorded run, each shown after
// "> " as the transcript shows it, and takes moves back where the run did,
// then hands reads on to the player's lines, so a tester can play on from
// where the record ends. As the run recorded did, it offers to take moves
// back.
class ReplayConsole : public ConsoleLayer, public LineSource {
public:
    ReplayConsole(Console& player, LineSource& player_lines, TypedLines typed)
        : ConsoleLayer(player), player_lines_(player_lines), typed_(std::move(typed)) {}

    std::optional<std::string> read_line(Reading reading) override;
    bool offers_take_back() const override { return true; }

private:
    LineSource& player_lines_;
    TypedLines typed_;
};

}  // namespace thornwallowtrail
