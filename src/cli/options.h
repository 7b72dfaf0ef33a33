#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace thornwallowtrail {

// What the command line asks for.
struct Options {
    bool help = false;
    bool version = false;
    std::optional<std::uint64_t> seed;
    std::optional<std::string> transcript;
    std::optional<std::string> replay;
    bool continue_game = false;  // go on from the place kept by an earlier run
    std::string save_directory = "lib/saved_games/";
    bool user_saves = false;  // saved games in the user's data folder, as the front end has it
    bool screen_reader = false;

    bool operator==(const Options&) const = default;
};

// A command line that asks for nothing sensible, and why, in one line.
struct UsageError {
    std::string message;

    bool operator==(const UsageError&) const = default;
};

// Reads the arguments after the program's name, the GNU way: long options
// may be shortened while they stay unambiguous, and take their value as
// "--seed 7" or "--seed=7".
std::variant<Options, UsageError> parse_options(int argc, char* const argv[]);

// The words of the usage text that differ between front ends: their keys,
// their path separator and where they keep things between runs.
struct HelpWords {
    std::string_view at_the_console;  // where a game keeps its place: "on a terminal"
    std::string_view end_of_input;    // the keys that end the input: "Ctrl-D"
    std::string_view save_folder;     // the default, as the system writes it: "lib/saved_games"
    std::string_view history;         // ends the text: where typed commands are kept
    std::string_view take_back;       // a paragraph of its own: the key that takes a move back
    std::string_view user_saves;      // starts a line of its own: where --user-saves keeps them
};

std::string help_text(const HelpWords& words);
std::string version_text(std::string_view version);

}  // namespace thornwallowtrail
