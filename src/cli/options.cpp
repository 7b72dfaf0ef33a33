/*
 * Turns the command line into an Options value or a UsageError holding the words to show, and
 * builds the help and version texts. parse_options lets getopt_long match arguments against
 * kOptions, stores each value as it comes, and returns at the first error. Rules about options
 * that exclude each other run after the loop, so the order in which they were typed makes no
 * difference. getopt_long keeps its state in globals, so two calls of parse_options must not
 * overlap.
 */
#include "cli/options.h"

#include <getopt.h>

#include <array>
#include <charconv>
#include <vector>

#include "shell/printable.h"

namespace thornwallowtrail {

namespace {

// The values start at 256, above any character code, so in the switch of parse_options they cannot
// collide with 'h', 'V' or the ':' that getopt_long returns.
enum LongOnly : int {
    kSeed = 256,
    kTranscript,
    kReplay,
    kSaveDirectory,
    kContinue,
    kScreenReader,
    kUserSaves
};

// The null entry must stay last, because getopt_long finds the end of the table by it. A new
// option needs an entry here, a larger array size, a case in parse_options and its lines in
// help_text, which is not built from this table.
constexpr std::array<option, 10> kOptions{{
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {"seed", required_argument, nullptr, kSeed},
    {"transcript", required_argument, nullptr, kTranscript},
    {"replay", required_argument, nullptr, kReplay},
    {"save-dir", required_argument, nullptr, kSaveDirectory},
    {"continue", no_argument, nullptr, kContinue},
    {"screen-reader", no_argument, nullptr, kScreenReader},
    {"user-saves", no_argument, nullptr, kUserSaves},
    {nullptr, 0, nullptr, 0},
}};

// An argument is quoted back with its control characters shown as '?', so
// a stray escape in it cannot act on the terminal that shows the message.
std::string in_quotes(std::string_view text) {
    return "'" + printable(text) + "'";
}

// "--s" may be short for two options; getopt_long reports both cases alike.
UsageError unknown_long_option(std::string_view argument) {
    // Without a '=', find gives npos, and npos - 2 is still so large that substr takes everything
    // to the end. With "--se=4" the '=' is at 4, so the count is 2 and the name is "se".
    const std::string_view name = argument.substr(2, argument.find('=') - 2);
    int matches = 0;
    // Counts the options that the typed name could be short for: "s" begins seed, save-dir and
    // screen-reader, so "--s" is ambiguous, while "x" begins none and is unrecognized.
    for (const option& o : kOptions) {
        if (o.name != nullptr && std::string_view(o.name).starts_with(name))
            ++matches;
    }
    if (matches > 1)
        return {"option " + in_quotes(argument.substr(0, argument.find('='))) + " is ambiguous"};
    return {"unrecognized option " + in_quotes(argument)};
}

// Chooses the message for an option that getopt_long refused; `unknown` is optopt, or ':' when
// parse_options passes that on.
UsageError bad_option(int unknown, std::string_view argument) {
    if (!argument.starts_with("--"))
        return {"invalid option -- " + in_quotes(std::string(1, static_cast<char>(unknown)))};
    // Zero means that no single long option matched. A known option given a value it does not take
    // leaves its own code instead, as "--help=1" leaves 'h', and so falls through to the last
    // message; a ':' passed in does the same.
    if (unknown == 0)
        return unknown_long_option(argument);
    return {"option " + in_quotes(argument.substr(0, argument.find('='))) +
            " doesn't allow an argument"};
}

// Accepts decimal digits alone: from_chars takes no leading space or '+', and no '-' for an
// unsigned type. "12x" fails because reading stops before the end, and 18446744073709551616
// because it is one over the range.
std::optional<std::uint64_t> whole_number(std::string_view text) {
    std::uint64_t number = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    if (text.empty() || error != std::errc() || stop != end)
        return std::nullopt;
    return number;
}

}  // namespace

// A repeated option keeps its last value, and --help or --version is only noted, so a later
// mistake on the same line is still reported.
std::variant<Options, UsageError> parse_options(int argc, char* const argv[]) {
    Options options;
    bool save_directory_named = false;
    // getopt keeps its place in globals: start afresh on every call. The
    // leading ':' tells a missing value from an unknown option; '+' stops at
    // the first argument that is no option, which is then refused below.
    optind = 0;
    // Keeps getopt_long from printing messages of its own; the caller gets the words in the
    // UsageError.
    opterr = 0;
    while (true) {
        const int found = getopt_long(argc, argv, "+:hV", kOptions.data(), nullptr);
        // This is also the result at "--" and, because of the '+', at the first argument that is
        // no option; what remains from optind on is refused after the loop.
        if (found == -1)
            break;
        const std::string_view argument = argv[optind - 1];
        switch (found) {
            case 'h':
                options.help = true;
                break;
            case 'V':
                options.version = true;
                break;
            case kSeed:
                // The test below asks whether a number is there, not whether it is nonzero, so
                // seed 0 is accepted.
                options.seed = whole_number(optarg);
                if (!options.seed)
                    return UsageError{"invalid seed " + in_quotes(optarg) +
                                      ": give a whole number from 0 to 18446744073709551615"};
                break;
            case kTranscript:
                options.transcript = optarg;
                break;
            case kReplay:
                options.replay = optarg;
                break;
            case kSaveDirectory:
                if (*optarg == '\0')
                    return UsageError{"the save folder's name is empty"};
                options.save_directory = optarg;
                save_directory_named = true;
                break;
            case kContinue:
                options.continue_game = true;
                break;
            case kScreenReader:
                options.screen_reader = true;
                break;
            case kUserSaves:
                options.user_saves = true;
                break;
            case ':':
                // MinGW's getopt_long, BSD's, also says so of a value given
                // to an option that takes none.
                if (argument.starts_with("--") && argument.find('=') != std::string_view::npos)
                    return bad_option(found, argument);
                return UsageError{"option " + in_quotes(argument.substr(0, argument.find('='))) +
                                  " requires an argument"};
            default:
                return bad_option(optopt, argument);
        }
    }
    if (optind < argc)
        return UsageError{"unexpected argument " + in_quotes(argv[optind])};
    // Presence counts here too: "--seed=0" conflicts with --replay like any other seed.
    if (options.seed && options.replay)
        return UsageError{
            "--seed and --replay cannot be used together: a replay plays the seed "
            "of its transcript"};
    if (options.continue_game && (options.seed || options.replay))
        return UsageError{
            "--continue cannot be used with --seed or --replay: a continued game goes on with "
            "its own"};
    if (options.user_saves && save_directory_named)
        return UsageError{"--save-dir and --user-saves cannot be used together"};
    // Looks at the last name given only, whereas an empty --save-dir is refused as soon as it is
    // met.
    if (options.transcript && options.transcript->empty())
        return UsageError{"the transcript file's name is empty"};
    if (options.replay && options.replay->empty())
        return UsageError{"the replay file's name is empty"};
    return options;
}

// The words that differ between front ends come in through `words`; they are copied into strings
// so that + can join them to the literals.
std::string help_text(const HelpWords& words) {
    const std::string at_the_console(words.at_the_console);
    const std::string end_of_input(words.end_of_input);
    const std::string save_folder(words.save_folder);
    // Line breaks and spaces inside the raw strings are shown as they stand, so indenting this
    // text like code would shift the columns of the help.
    return R"(Usage: thornwallowtrail [OPTION]...
A text adventure: your plane has crashed in a dense jungle. Type short
commands, one line at a time, to explore, collect items, solve puzzles, fight
your way through a maze and find a way out. "help" lists what you can do,
"exit" ends the game.

      --seed=N           play the game of seed N (0 to 18446744073709551615):
                           the same seed, the same typed lines and the same
                           saved games listed in the same order give the
                           same game; without it a seed is drawn at random
      --transcript=FILE  append everything shown and typed to FILE, to send
                           with a bug report
      --replay=FILE      play the seed and the typed lines of a transcript
                           (its last run), then go on reading commands
      --save-dir=DIR     keep saved games in DIR instead of )" +
           save_folder + R"(
                           under the current folder
      --user-saves       keep saved games in the user's data folder,)" +
           std::string(words.user_saves) + R"(
      --continue         go on from the last game left )" +
           at_the_console + R"( (by
                           "exit", )" +
           end_of_input + R"( or a closed window)
      --screen-reader    for a screen reader or a braille display: each
                           picture is one line that says what it shows,
                           the screen is never cleared and lines are not
                           wrapped
  -h, --help             show this help and exit
  -V, --version          show the version and exit

)" + std::string(words.take_back) +
           R"(
Saved games are one JSON file each, at most ten, in )" +
           save_folder + R"( under the
folder the game was started from (or --save-dir). )" +
           std::string(words.history);
}

std::string version_text(std::string_view version) {
    // The literals after the + are merged into one before it applies, so they need no + between
    // them.
    return "thornwallowtrail " + std::string(version) +
           "\n"
           "Copyright (c) 2026 the Thornwallowtrail developers.\n"
           "MIT licence: free to use, copy, change and share, with no warranty.\n";
}

}  // namespace thornwallowtrail
