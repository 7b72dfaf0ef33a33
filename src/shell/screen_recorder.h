#pragma once

#include <algorithm>
#include <cstddef>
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

// About what a line takes in memory.
std::size_t memory_of(const ScreenLine& line);

// The lines printed since a clear, in order, each shared and never changed
// once printed; lines are only added at the end.
struct ScreenLog {
    std::vector<std::shared_ptr<const ScreenLine>> lines;
    std::vector<std::size_t> memory_before{0};  // memory_of the lines before each, and of all

    void add(std::shared_ptr<const ScreenLine> line) {
        memory_before.push_back(memory_before.back() + memory_of(*line));
        lines.push_back(std::move(line));
    }
};

// The screen at one moment: lines [first, last) of a log. Copying one copies
// a pointer, however long the screen. Its iterators are those of the log,
// which printing on the same recorder may move.
class ScreenView {
public:
    using Lines = std::vector<std::shared_ptr<const ScreenLine>>;

    ScreenView() = default;
    ScreenView(std::shared_ptr<const ScreenLog> log, std::size_t begin, std::size_t end)
        : log_(std::move(log)), begin_(begin), end_(end) {}

    Lines::const_iterator begin() const { return at(begin_); }
    Lines::const_iterator end() const { return at(end_); }
    std::size_t size() const { return end_ - begin_; }
    // Whether both are views of one log: no clear, nor a new log, between.
    bool same_log(const ScreenView& other) const { return log_ && log_ == other.log_; }
    std::size_t first() const { return begin_; }
    std::size_t last() const { return end_; }
    // What the lines [from, to) of the log take in memory, at once.
    std::size_t memory(std::size_t from, std::size_t to) const {
        return log_ ? log_->memory_before[to] - log_->memory_before[from] : 0;
    }

    // A screen of these lines, shown again from text kept between runs.
    static ScreenView of(std::vector<ScreenLine> lines) {
        auto log = std::make_shared<ScreenLog>();
        for (ScreenLine& line : lines)
            log->add(std::make_shared<const ScreenLine>(std::move(line)));
        const std::size_t size = log->lines.size();
        return {std::move(log), 0, size};
    }

    // The same lines in a log of their own, which no recorder adds to: what
    // a thread other than the game's may read while the game prints on.
    ScreenView apart() const {
        auto log = std::make_shared<ScreenLog>();
        log->lines.reserve(size());
        log->memory_before.reserve(size() + 1);
        for (auto line = begin(); line != end(); ++line) log->add(*line);
        return {std::move(log), 0, size()};
    }

    // The same lines, by what they hold.
    friend bool operator==(const ScreenView& a, const ScreenView& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                          [](const auto& x, const auto& y) { return *x == *y; });
    }

private:
    Lines::const_iterator at(std::size_t index) const {
        return log_ ? log_->lines.begin() + static_cast<std::ptrdiff_t>(index)
                    : Lines::const_iterator();
    }

    std::shared_ptr<const ScreenLog> log_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
};

// Passes everything on to the player's console and remembers the lines
// printed since the last clear, the newest ones only, so that a game kept
// between runs, or a move taken back, can show its screen again.
class ScreenRecorder : public ConsoleLayer {
public:
    // A screen is far shorter: only a list that scrolls past its top loses lines.
    static constexpr std::size_t kMaxLines = 200;
    static constexpr std::size_t kMaxBytes = 64 * 1024;

    explicit ScreenRecorder(Console& player) : ConsoleLayer(player) {}

    void print(std::string_view line) override;
    void print_drawn(std::string_view line) override;
    void print_laid_out(std::string_view line) override;
    void show_picture(const Picture& picture) override;
    void clear() override;

    // A line about the game rather than in it, which a screen shown again
    // later must not show again.
    void print_unrecorded(std::string_view line) { inner().print(line); }

    // The screen now: taken at every command read, so it costs a pointer.
    ScreenView screen() const { return {log_, begin_, log_->lines.size()}; }

private:
    void remember(ScreenLine line);

    // Views taken earlier keep the log they saw; a log is only added to, and
    // started afresh at a clear or once the lines scrolled off its top
    // outnumber those on the screen.
    std::shared_ptr<ScreenLog> log_ = std::make_shared<ScreenLog>();
    std::size_t begin_ = 0;  // the first line of the log still on the screen
    std::size_t bytes_ = 0;
    std::size_t rows_ = 0;  // on the screen: a picture's rows count each
};

}  // namespace thornwallowtrail
