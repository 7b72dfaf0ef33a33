#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace thornwallowtrail {

// The player's console as the game sees it. The real one is wired in by the
// executable; tests use a scripted one.
class Console {
public:
    virtual ~Console() = default;
    virtual void print(std::string_view line) = 0;
    // One line without its line end, or nothing once input has ended.
    virtual std::optional<std::string> read_line() = 0;
    virtual void clear() = 0;
    // A line read as a command, which a console with line editing can
    // offer again; answers inside dialogues are never passed here.
    virtual void remember_command(std::string_view) {}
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
    void clear() { console_.clear(); }
    void remember_command(std::string_view line) { console_.remember_command(line); }

    // Throws EndOfInput when input has ended.
    std::string read_line();
    // Waits for a line and ignores what it says.
    void pause() { (void)read_line(); }

    int draw(int low, int high) { return random_.between(low, high); }

private:
    Console& console_;
    Random& random_;
};

}  // namespace thornwallowtrail
