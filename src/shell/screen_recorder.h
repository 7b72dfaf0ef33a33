#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "shell/io.h"

namespace thornwallowtrail {

// How a line was printed, so that it can be shown again the same way.
enum class LineKind { prose, drawn, laid_out, picture };

struct ScreenLine {
    LineKind kind;
    std::string text;                    // a picture's description
    std::vector<std::string> rows = {};  // a picture's rows

    bool operator==(const ScreenLine&) const = default;
};

// Prints the line on the console as it was printed before.
void print_as(Console& console, const ScreenLine& line);

// Passes everything on to the player's console and remembers the lines
// printed since the last clear, the newest ones only, so that a game kept
// between runs can show its last screen again.
class ScreenRecorder : public Console {
public:
    // A screen is far shorter: only a list that scrolls past its top loses lines.
    static constexpr std::size_t kMaxLines = 200;
    static constexpr std::size_t kMaxBytes = 64 * 1024;

    explicit ScreenRecorder(Console& player) : player_(player) {}

    void print(std::string_view line) override;
    void print_drawn(std::string_view line) override;
    void print_laid_out(std::string_view line) override;
    void show_picture(const Picture& picture) override;
    std::optional<std::string> read_line(Reading reading) override {
        return player_.read_line(reading);
    }
    void clear() override;
    void flush() override { player_.flush(); }
    void offer_take_back(bool possible) override { player_.offer_take_back(possible); }

    // A line about the game rather than in it, which a screen shown again
    // later must not show again.
    void print_unrecorded(std::string_view line) { player_.print(line); }
    std::string_view take_back_key() const override { return player_.take_back_key(); }

    // Shared, never changed once printed: a copy of the screen copies no text.
    const std::deque<std::shared_ptr<const ScreenLine>>& lines() const { return lines_; }

private:
    void remember(ScreenLine line);

    Console& player_;
    std::deque<std::shared_ptr<const ScreenLine>> lines_;
    std::size_t bytes_ = 0;
    std::size_t rows_ = 0;  // on the screen: a picture's rows count each
};

}  // namespace thornwallowtrail
