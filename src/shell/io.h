#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace thornwallowtrail {

// What a line is read for.
enum class Reading {
    command,  // a command at a scene: the only lines a history offers again
    answer,   // an answer inside a dialogue, or Enter after a text that asks for it
    leaving,  // the Enter that ends the program, after its last text
};

// What a console that prompts shows before a line read for `reading`, the
// same on every front end: a command is asked for, an answer is not, and the
// last Enter says that it ends the game. Each is a whole string literal, so
// its data() ends with a NUL where a C interface wants one.
constexpr std::string_view prompt_for(Reading reading) {
    switch (reading) {
        case Reading::command:
            return "> ";
        case Reading::answer:
            return "";
        case Reading::leaving:
            return "(Press Enter to leave) ";
    }
    return "";
}

// The longest line a player can type: every console cuts a longer one there,
// so no input can use up memory, and a transcript may hold no longer one.
inline constexpr std::size_t kMaxTypedLine = 1024 * 1024;

// The player's console as the game sees it. The real one is wired in by the
// executable; tests use a scripted one.
class Console {
public:
    virtual ~Console() = default;
    virtual void print(std::string_view line) = 0;
    // A line of a picture: drawn as it stands, never wrapped or reflowed.
    virtual void print_drawn(std::string_view line) { print(line); }
    // A line of instructions laid out in columns: never wrapped where lines are
    // drawn as they stand, yet text to read, not a picture.
    virtual void print_laid_out(std::string_view line) { print_drawn(line); }
    // One line without its line end, or nothing once input has ended. What
    // the line is for lets a console prompt for it or keep it in a history.
    virtual std::optional<std::string> read_line(Reading reading) = 0;
    virtual void clear() = 0;
};

class Random {
public:
    virtual ~Random() = default;
    // A whole number drawn uniformly from low to high, both included.
    virtual int between(int low, int high) = 0;
};

// Thrown by every read once input has ended, and caught only in main, which
// then ends the run quietly. It deliberately does not derive from
// std::exception, so the dialogues that turn every failure into a message
// cannot swallow it.
struct EndOfInput {};

// A drawing: one text line per element, printed as it stands.
using Picture = std::span<const std::string_view>;

// The console and the random source together, as every scene uses them.
class Io {
public:
    Io(Console& console, Random& random) : console_(console), random_(random) {}

    void say(std::string_view line) { console_.print(line); }
    void blank() { console_.print(""); }
    void show(Picture picture);
    // Text laid out line by line, such as a list of commands.
    void show_laid_out(Picture lines);
    void clear() { console_.clear(); }

    // Each throws EndOfInput when input has ended.
    std::string read_command() { return read(Reading::command); }
    std::string read_line() { return read(Reading::answer); }
    // Waits for a line and ignores what it says.
    void pause() { (void)read(Reading::answer); }
    // The last wait of the program.
    void pause_before_leaving() { (void)read(Reading::leaving); }

    int draw(int low, int high) { return random_.between(low, high); }

private:
    std::string read(Reading reading);

    Console& console_;
    Random& random_;
};

}  // namespace thornwallowtrail
