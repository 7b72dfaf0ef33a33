/*
 * Feeds command lines to parse_options and checks the answer: an Options value for a line that is
 * accepted, a UsageError with its exact message for one that is refused. The tables run through
 * parse, which builds an argv as main receives it, with the program's name first. Expected values
 * start from a default Options with a few members changed, so a case also shows that the other
 * members kept their defaults.
 */
#include "cli/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace thornwallowtrail {
namespace {

// The pointers in argv point into the strings of arguments, so the program's name has to go in
// before they are taken: inserting it later could move the strings and leave the pointers
// dangling.
std::variant<Options, UsageError> parse(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "thornwallowtrail");
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    // The closing null mirrors argv[argc] in main. It isn't counted, because the size passed on is
    // that of arguments, not of argv.
    argv.push_back(nullptr);
    return parse_options(static_cast<int>(arguments.size()), argv.data());
}

// Takes a plain function pointer, so the lambdas in the table can't capture anything and write
// their values out.
Options with(void (*change)(Options&)) {
    Options options;
    change(options);
    return options;
}

TEST(Options, AcceptedCommandLines) {
    struct Case {
        std::vector<std::string> arguments;
        Options expected;
    };
    // --vers, --cont and --sc pass because a long option may be shortened as long as only one
    // option fits. A repeated option keeps its last value, so --seed=1 --seed=2 gives 2.
    const std::vector<Case> cases{
        {{}, Options{}},
        {{"--help"}, with([](Options& o) { o.help = true; })},
        {{"-h"}, with([](Options& o) { o.help = true; })},
        {{"--vers"}, with([](Options& o) { o.version = true; })},
        {{"-V"}, with([](Options& o) { o.version = true; })},
        {{"--seed", "7"}, with([](Options& o) { o.seed = 7; })},
        {{"--seed=0"}, with([](Options& o) { o.seed = 0; })},
        {{"--seed=18446744073709551615"}, with([](Options& o) { o.seed = UINT64_MAX; })},
        {{"--seed=1", "--seed=2"}, with([](Options& o) { o.seed = 2; })},
        {{"--transcript", "t.txt", "--save-dir=saves"}, with([](Options& o) {
             o.transcript = "t.txt";
             o.save_directory = "saves";
         })},
        {{"--replay=t.txt", "--transcript=u.txt"}, with([](Options& o) {
             o.replay = "t.txt";
             o.transcript = "u.txt";
         })},
        {{"--cont", "--transcript=t.txt"}, with([](Options& o) {
             o.continue_game = true;
             o.transcript = "t.txt";
         })},
        {{"--screen-reader", "--seed=3"}, with([](Options& o) {
             o.screen_reader = true;
             o.seed = 3;
         })},
        {{"--sc"}, with([](Options& o) { o.screen_reader = true; })},
        // A value that looks like an option is still the value.
        {{"--transcript", "--help"}, with([](Options& o) { o.transcript = "--help"; })},
    };
    for (const Case& c : cases) {
        const auto parsed = parse(c.arguments);
        // Ends the test on a refusal, since std::get<Options> below would throw on a UsageError.
        // The message is built only when the check fails, when there is a UsageError to read.
        ASSERT_TRUE(std::holds_alternative<Options>(parsed))
            << c.arguments.size() << " " << std::get<UsageError>(parsed).message;
        EXPECT_EQ(std::get<Options>(parsed), c.expected) << testing::PrintToString(c.arguments);
    }
}

TEST(Options, RefusedCommandLinesSayWhy) {
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    // --s fits --seed, --screen-reader and --save-dir, hence ambiguous, while -hx gets past the h
    // and is refused for the x. 18446744073709551616 is one more than 64 bits hold, and has to be
    // refused rather than wrap round to 0.
    const std::vector<Case> cases{
        {{"--colour"}, "unrecognized option '--colour'"},
        {{"--colour=red"}, "unrecognized option '--colour=red'"},
        {{"-x"}, "invalid option -- 'x'"},
        {{"-hx"}, "invalid option -- 'x'"},
        {{"--s=1"}, "option '--s' is ambiguous"},
        {{"--help=yes"}, "option '--help' doesn't allow an argument"},
        {{"--screen-reader=on"}, "option '--screen-reader' doesn't allow an argument"},
        {{"--seed"}, "option '--seed' requires an argument"},
        {{"--seed="}, "invalid seed '': give a whole number from 0 to 18446744073709551615"},
        {{"--seed=-1"}, "invalid seed '-1': give a whole number from 0 to 18446744073709551615"},
        {{"--seed= 1"}, "invalid seed ' 1': give a whole number from 0 to 18446744073709551615"},
        {{"--seed=7x"}, "invalid seed '7x': give a whole number from 0 to 18446744073709551615"},
        {{"--seed=18446744073709551616"},
         "invalid seed '18446744073709551616': give a whole number from 0 to "
         "18446744073709551615"},
        {{"play"}, "unexpected argument 'play'"},
        {{"--seed=1", "--", "-h"}, "unexpected argument '-h'"},
        {{"-"}, "unexpected argument '-'"},
        {{"--save-dir="}, "the save folder's name is empty"},
        {{"--transcript="}, "the transcript file's name is empty"},
        {{"--replay", ""}, "the replay file's name is empty"},
        {{"--replay=t", "--seed=1"},
         "--seed and --replay cannot be used together: a replay plays the seed of its "
         "transcript"},
        {{"--continue", "--seed=1"},
         "--continue cannot be used with --seed or --replay: a continued game goes on with its "
         "own"},
        {{"--replay=t", "--continue"},
         "--continue cannot be used with --seed or --replay: a continued game goes on with its "
         "own"},
        {{"--continue=yes"}, "option '--continue' doesn't allow an argument"},
        {{"--user-saves", "--save-dir=saves"},
         "--save-dir and --user-saves cannot be used together"},
        {{"--save-dir=lib/saved_games/", "--user"},
         "--save-dir and --user-saves cannot be used together"},
        {{"--user-saves=yes"}, "option '--user-saves' doesn't allow an argument"},
    };
    for (const Case& c : cases) {
        const auto parsed = parse(c.arguments);
        ASSERT_TRUE(std::holds_alternative<UsageError>(parsed)) << c.message;
        EXPECT_EQ(std::get<UsageError>(parsed).message, c.message);
    }
}

// getopt keeps its place between calls; a second command line must not
// start where the first one stopped.
TEST(Options, EachCommandLineIsReadFromItsStart) {
    // The first line is refused with its arguments already scanned; if that place were kept, the
    // --seed=3 of the second line would be passed over.
    ASSERT_TRUE(std::holds_alternative<UsageError>(parse({"--seed=1", "stray"})));
    EXPECT_EQ(std::get<Options>(parse({"--seed=3"})).seed, 3u);
}

}  // namespace
}  // namespace thornwallowtrail
