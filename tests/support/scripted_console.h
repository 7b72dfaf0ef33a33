#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "shell/io.h"
#include "shell/play.h"

namespace thornwallowtrail::test {

// Marks, in the recorded output, the place where the console was cleared.
inline constexpr std::string_view kClear = "<clear>";
// In a script, stands for the key that takes a move back; recorded as read.
inline constexpr std::string_view kTakeBackKey = "<take back>";

// A console that answers reads from a script and records what was printed.
// Once the script is used up, reads report the end of input.
class ScriptedConsole : public PlayerConsole {
public:
    explicit ScriptedConsole(std::vector<std::string> input = {})
        : input_(input.begin(), input.end()) {}

    void print(std::string_view line) override { push(std::string(line), false); }
    bool offers_take_back() const override { return true; }  // kTakeBackKey
    void clear() override { push(std::string(kClear), false); }
    std::optional<std::string> read_line(Reading reading) override {
        readings_.push_back(reading);
        if (input_.empty())
            return std::nullopt;
        std::string line = std::move(input_.front());
        input_.pop_front();
        push("> " + line, true);
        if (line == kTakeBackKey)
            throw TakeBack{};
        return line;
    }

    void add_input(std::vector<std::string> lines) {
        input_.insert(input_.end(), lines.begin(), lines.end());
    }
    std::size_t unread() const { return input_.size(); }
    // What each read was for, in order, the one that found no input included.
    const std::vector<Reading>& readings() const { return readings_; }

    // What the game printed, clears included, without the lines read.
    std::vector<std::string> output() const {
        std::vector<std::string> lines;
        for (const auto& entry : log_) {
            if (!entry.read)
                lines.push_back(entry.text);
        }
        return lines;
    }
    // Printed lines and, marked "> ", the lines read, in the order they came.
    std::vector<std::string> transcript() const {
        std::vector<std::string> lines;
        for (const auto& entry : log_) lines.push_back(entry.text);
        return lines;
    }
    // Forgets what was recorded so far, so a test can look at what follows.
    void forget() { log_.clear(); }

private:
    struct Entry {
        std::string text;
        bool read;
    };
    void push(std::string text, bool read) { log_.push_back({std::move(text), read}); }

    std::deque<std::string> input_;
    std::vector<Entry> log_;
    std::vector<Reading> readings_;
};

// What a ScriptedConsole's transcript() holds from its n-th read on.
inline std::vector<std::string> from_read(const std::vector<std::string>& transcript,
                                          std::size_t n) {
    auto at = transcript.begin();
    for (std::size_t seen = 0; at != transcript.end(); ++at) {
        if (at->starts_with("> ") && seen++ == n)
            break;
    }
    return {at, transcript.end()};
}

}  // namespace thornwallowtrail::test
