// Drives the executable through fork and pipes.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/every_picture.h"
#include "support/lines.h"
#include "support/run_executable.h"
#include "support/session.h"
#include "support/typed_lines.h"
#include "support/walkthrough.h"
#include "transcript/transcript_format.h"

namespace thornwallowtrail::test {
namespace {

namespace fs = std::filesystem;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using ::testing::Not;
using ::testing::StartsWith;

ProgramRun run_with(std::vector<std::string> arguments, const std::string& input,
                    const fs::path& folder) {
    RunOptions options;
    options.arguments = std::move(arguments);
    return run_executable(input, folder, options);
}

std::string text_of(const Lines& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

std::vector<fs::path> everything_in(const fs::path& folder) {
    return {fs::recursive_directory_iterator(folder), fs::recursive_directory_iterator()};
}

TEST(CommandLine, HelpAndVersionAnswerAndStartNothing) {
    TempDir dir;
    const ProgramRun help = run_with({"--help"}, "", dir.path());
    EXPECT_EQ(help.exit_status, 0);
    EXPECT_THAT(help.output, StartsWith("Usage: thornwallowtrail [OPTION]...\n"));
    for (const char* option :
         {"--seed=N", "--transcript=FILE", "--replay=FILE", "--save-dir=DIR", "--user-saves",
          "$XDG_DATA_HOME/thornwallowtrail/saved_games", "--screen-reader", "--help", "--version",
          "lib/saved_games", "Ctrl-D"}) {
        EXPECT_THAT(help.output, HasSubstr(option));
    }
    const ProgramRun version = run_with({"--version"}, "", dir.path());
    EXPECT_EQ(version.exit_status, 0);
    EXPECT_THAT(version.output, StartsWith("thornwallowtrail " THORNWALLOWTRAIL_VERSION "\n"));
    EXPECT_THAT(version.output, HasSubstr("MIT licence"));
    for (const ProgramRun& run : {help, version}) {
        EXPECT_EQ(run.errors, "");
        EXPECT_THAT(run.output, Not(HasSubstr("Press Enter")));
    }
    EXPECT_TRUE(everything_in(dir.path()).empty());
}

// The game with the arguments and its standard output the file at the path,
// or closed when there is none: how it ended (-1 if by a signal) and what it
// wrote on standard error.
std::pair<int, std::string> run_with_output(const std::vector<std::string>& arguments,
                                            const char* output) {
    TempDir dir;
    const fs::path errors = dir.path() / "errors";
    std::vector<std::string> words{"thornwallowtrail"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (err < 0 || ::dup2(err, STDERR_FILENO) < 0)
            ::_exit(127);
        if (output == nullptr) {
            ::close(STDOUT_FILENO);
        } else {
            const int out = ::open(output, O_WRONLY | O_CLOEXEC);
            if (out < 0 || ::dup2(out, STDOUT_FILENO) < 0)
                ::_exit(127);
        }
        ::execv(THORNWALLOWTRAIL_EXECUTABLE, argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, contents(errors)};
}

// Help and the version that cannot be written say so, as play does.
TEST(CommandLine, HelpAndVersionThatCannotBeWrittenFail) {
    using Ending = std::pair<int, std::string>;
    EXPECT_EQ(run_with_output({"--help"}, "/dev/full"),
              Ending(1, "thornwallowtrail: cannot write the output: No space left on device\n"));
    EXPECT_EQ(run_with_output({"--version"}, nullptr),
              Ending(1, "thornwallowtrail: cannot write the output: Bad file descriptor\n"));
}

// Each wrong command line: one line saying what is wrong, the pointer to the
// help, status 2, and nothing played or written.
TEST(CommandLine, AWrongCommandLineIsRefusedBeforeAnythingHappens) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        {{"--colour"}, "unrecognized option '--colour'"},
        {{"-q"}, "invalid option -- 'q'"},
        {{"--seed"}, "option '--seed' requires an argument"},
        {{"--seed=twelve", "--transcript=t.txt"},
         "invalid seed 'twelve': give a whole number from 0 to 18446744073709551615"},
        {{"--transcript=t.txt", "now"}, "unexpected argument 'now'"},
        // Control characters of the argument do not reach the terminal.
        {{"--\x1b[31mred\x1b]2;title\x07"}, "unrecognized option '--?[31mred?]2;title?'"},
        {{"now\xc2\x9b"
          "2J"},
         "unexpected argument 'now?2J'"},
    };
    for (const auto& [arguments, message] : cases) {
        TempDir dir;
        const ProgramRun run = run_with(arguments, "\n\nsave game\nx\n", dir.path());
        EXPECT_EQ(run.exit_status, 2) << message;
        EXPECT_EQ(run.output, "");
        EXPECT_EQ(run.errors, "thornwallowtrail: " + message +
                                  "\nTry 'thornwallowtrail --help' for more information.\n");
        EXPECT_TRUE(everything_in(dir.path()).empty()) << message;
    }
}

const Lines kWalkthrough =
    concat({to_the_plane, to_the_cave, through_the_maze, to_the_cliff, {""}});
// A seed whose draws let the walkthrough through: the viper's fight and the
// woodsman's three laughs come out as the walkthrough expects.
const std::string kKindSeed = "2333";

TEST(CommandLine, TheSameSeedPlaysTheSameGame) {
    TempDir first;
    TempDir second;
    const ProgramRun one = run_with({"--seed=" + kKindSeed}, text_of(kWalkthrough), first.path());
    const ProgramRun two = run_with({"--seed", kKindSeed}, text_of(kWalkthrough), second.path());
    EXPECT_EQ(one.exit_status, 0);
    EXPECT_EQ(one.output, two.output);
    EXPECT_THAT(one.output, HasSubstr("A Giant Viper strikes from the shadows!"));
    EXPECT_THAT(one.output, HasSubstr("BBBBBUUUUHAHAHAHAAHAHA that is hilarious!"));
    EXPECT_THAT(one.output, HasSubstr("Congrats! Your score is now: 54\n"));
    // Another seed is another game.
    const ProgramRun other = run_with({"--seed=2334"}, text_of(kWalkthrough), second.path());
    EXPECT_NE(other.output, one.output);
}

// What a transcript shows of a run through a pipe: its shown lines as they
// are and its typed lines after "> ", without the header and the clears.
std::string screen_of(const std::string& transcript) {
    std::istringstream lines(transcript);
    std::string line;
    std::getline(lines, line);
    std::string screen;
    while (std::getline(lines, line)) {
        if (line == kClearLine)
            continue;
        if (line.starts_with("|"))
            line.erase(0, line.size() > 1 ? 2 : 1);
        screen += line + "\n";
    }
    return screen;
}

TEST(CommandLine, ATranscriptRecordsTheGameAndReplaysIt) {
    TempDir dir;
    const std::string input = text_of(kWalkthrough);
    const ProgramRun played = run_with({"--transcript=bug report.txt"}, input, dir.path());
    ASSERT_EQ(played.exit_status, 0);
    const std::string transcript = contents(dir.path() / "bug report.txt");
    EXPECT_THAT(transcript,
                MatchesRegex("thornwallowtrail transcript: version " THORNWALLOWTRAIL_VERSION
                             ", seed [0-9]+, started "
                             "[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}Z\n"
                             "(.|\n)*"));
    // Every line read is there, in order, marked. A seed of chance may end
    // the walk early, but not before the maze.
    const std::vector<std::string> typed = typed_lines_of(transcript);
    ASSERT_GT(typed.size(), to_the_plane.size() + to_the_cave.size());
    ASSERT_LE(typed.size(), kWalkthrough.size());
    EXPECT_EQ(typed, Lines(kWalkthrough.begin(), kWalkthrough.begin() + typed.size()));

    // The replay, with its input closed, shows what the transcript shows,
    // and so does its own transcript: the seed drawn the first time is used.
    fs::remove_all(dir.path() / "lib");
    const ProgramRun replayed =
        run_with({"--replay", "bug report.txt", "--transcript=again.txt"}, "", dir.path());
    EXPECT_EQ(replayed.exit_status, 0);
    EXPECT_EQ(replayed.errors, "");
    EXPECT_EQ(replayed.output, screen_of(transcript));
    const std::string again = contents(dir.path() / "again.txt");
    EXPECT_EQ(again.substr(again.find('\n')), transcript.substr(transcript.find('\n')));
}

// The output with each picture's rows, wherever they stand whole, replaced
// by the one line that describes it; the longest picture is tried first.
std::string with_pictures_described(const std::string& output) {
    std::vector<const Picture*> longest_first;
    for (const NamedPicture& named : every_picture()) longest_first.push_back(&named.picture);
    std::ranges::stable_sort(longest_first, std::greater{}, &Picture::size);
    Lines lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) lines.push_back(line);

    std::string described_output;
    for (std::size_t i = 0; i < lines.size();) {
        const auto here = std::ranges::find_if(longest_first, [&](const Picture* picture) {
            return i + picture->size() <= lines.size() &&
                   std::equal(picture->begin(), picture->end(), lines.begin() + i);
        });
        if (here == longest_first.end()) {
            described_output += lines[i++] + "\n";
        } else {
            described_output += described(**here) + "\n";
            i += (*here)->size();
        }
    }
    return described_output;
}

// Through pipes a screen reader hears today's game, each picture one line.
// A picture missing from every_picture() would keep its rows in the
// expected text and not match.
TEST(CommandLine, AScreenReaderHearsTheGameWithEachPictureAsOneLine) {
    TempDir dir;
    const std::string input = text_of(kWalkthrough);
    const ProgramRun plain = run_with({"--seed=" + kKindSeed}, input, dir.path());
    fs::remove_all(dir.path() / "lib");
    const ProgramRun spoken = run_with(
        {"--seed=" + kKindSeed, "--screen-reader", "--transcript=t.txt"}, input, dir.path());
    ASSERT_EQ(spoken.exit_status, 0);
    const std::string expected = with_pictures_described(plain.output);
    ASSERT_NE(expected, plain.output);
    EXPECT_EQ(spoken.output, expected);
    for (const char* shown :
         {"[Picture: A dense jungle", "[Picture: A snake", "[Picture: A junction"})
        EXPECT_THAT(spoken.output, HasSubstr(shown));

    // The transcript keeps the lines shown, and no clear, as none was made.
    const std::string transcript = contents(dir.path() / "t.txt");
    EXPECT_THAT(transcript, HasSubstr("\n| [Picture: A dense jungle"));
    EXPECT_THAT(transcript, Not(HasSubstr("\n" + std::string(kClearLine) + "\n")));
    std::string shown;
    std::istringstream lines(transcript);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("|"))
            shown += line.substr(line.size() > 1 ? 2 : 1) + "\n";
    }
    EXPECT_EQ(shown, spoken.output);
}

TEST(CommandLine, AReplayGoesOnWithWhatIsTyped) {
    TempDir dir;
    run_with({"--transcript=t.txt"}, "\n\nclimb tree\n", dir.path());
    const ProgramRun replayed = run_with({"--replay=t.txt"}, "look plane\nexit\n\n", dir.path());
    EXPECT_EQ(replayed.exit_status, 0);
    EXPECT_THAT(replayed.output, HasSubstr("> climb tree\nyou climb the nearest tree"));
    EXPECT_THAT(replayed.output, EndsWith("Your plane is just out of reach\n"
                                          "You notice that your co-pilot is still alive in the "
                                          "plane!\nCongrats! Your score is now: 2\n"
                                          "Thanks for playing, come back soon!\n"));
}

// A transcript is for a crash report: what the game printed before it waits
// for a line is already in the file.
TEST(CommandLine, TheTranscriptIsWrittenBeforeEachWait) {
    TempDir dir;
    RunOptions options;
    options.arguments = {"--transcript=t.txt", "--seed=1"};
    RunningGame game(dir.path(), options);
    game.wait_for("Press Enter to begin...\n");
    EXPECT_THAT(contents(dir.path() / "t.txt"), EndsWith("\n| Press Enter to begin...\n"));
    game.send("\n\nclimb tree\n");
    game.wait_for("Your plane is just out of reach\n");
    EXPECT_THAT(contents(dir.path() / "t.txt"),
                EndsWith("> climb tree\n| you climb the nearest tree and see your plane smoking in "
                         "the distance\n| Congrats! Your score is now: 1\n| Your plane is just out "
                         "of reach\n"));
    EXPECT_EQ(game.finish().exit_status, 0);
}

TEST(CommandLine, ATranscriptIsAppendedTo) {
    TempDir dir;
    run_with({"--transcript=t.txt", "--seed=5"}, "\n\nexit\n", dir.path());
    run_with({"--transcript=t.txt", "--seed=6"}, "\n\nlook\n", dir.path());
    const std::string text = contents(dir.path() / "t.txt");
    EXPECT_THAT(text, StartsWith("thornwallowtrail transcript: version " THORNWALLOWTRAIL_VERSION
                                 ", seed 5,"));
    EXPECT_THAT(text, HasSubstr("\nthornwallowtrail transcript: version " THORNWALLOWTRAIL_VERSION
                                ", seed 6,"));
    EXPECT_EQ(read_transcript(text).seed, 6u);
}

// Past a file-size limit, as `ulimit -f` sets, the transcript stops with one
// warning and the game plays on to its end.
TEST(CommandLine, ATranscriptPastTheFileSizeLimitIsLeftWithOneWarning) {
    TempDir dir;
    RunOptions options;
    options.arguments = {"--transcript=t.txt", "--seed=5"};
    options.file_size_limit = 300;
    const ProgramRun run = run_executable("\n\nlook tree\nlook\nexit\n\n", dir.path(), options);
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_THAT(run.output, EndsWith("Thanks for playing, come back soon!\n"));
    EXPECT_EQ(run.errors,
              "thornwallowtrail: cannot write the transcript 't.txt' any more; the game goes on "
              "without it\n");
    EXPECT_THAT(contents(dir.path() / "t.txt"), StartsWith("thornwallowtrail transcript: "));
}

// A full disk cut the last write of a run short: the next run's header starts
// a line of its own, and a replay plays that run alone.
TEST(CommandLine, ARunAppendedAfterACutLineIsReplayedAlone) {
    TempDir dir;
    const fs::path path = dir.path() / "t.txt";
    run_with({"--transcript=t.txt", "--seed=5"}, "\n\nclimb tree\n", dir.path());
    const std::string whole = contents(path);
    ASSERT_THAT(whole, EndsWith("| Your plane is just out of reach\n"));
    fs::resize_file(path, whole.size() - std::string_view("reach\n").size());
    run_with({"--transcript=t.txt", "--seed=6"}, "\n\nlook\n", dir.path());
    EXPECT_THAT(contents(path), HasSubstr("| Your plane is just out of \n"
                                          "thornwallowtrail transcript: version "));
    const ProgramRun replayed = run_with({"--replay=t.txt"}, "", dir.path());
    EXPECT_EQ(replayed.exit_status, 0);
    EXPECT_EQ(replayed.errors, "");
    EXPECT_THAT(replayed.output, HasSubstr("> look\n"));
    EXPECT_THAT(replayed.output, Not(HasSubstr("climb tree")));
    EXPECT_EQ(read_transcript(contents(path)).seed, 6u);
}

TEST(CommandLine, TranscriptFilesThatFailStopTheGameBeforeItStarts) {
    TempDir dir;
    fs::create_directory(dir.path() / "folder");
    std::ofstream(dir.path() / "notes.txt") << "Dear diary\n";
    // Opening a pipe to read waits for a writer: a replay never tries.
    ASSERT_EQ(::mkfifo((dir.path() / "pipe").c_str(), 0600), 0);
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        {{"--transcript=no/such/t.txt"},
         "cannot open the transcript 'no/such/t.txt': No such file or directory"},
        {{"--transcript=folder"}, "cannot open the transcript 'folder': Is a directory"},
        {{"--replay=missing.txt"}, "cannot read 'missing.txt': No such file or directory"},
        {{"--replay=\x1b[2Jgone"}, "cannot read '?[2Jgone': No such file or directory"},
        {{"--replay=folder"}, "cannot read 'folder': Is a directory"},
        {{"--replay=pipe"}, "cannot read 'pipe': not a regular file"},
        {{"--replay=notes.txt"},
         "'notes.txt' is not a transcript: it does not start with a transcript header"},
    };
    for (const auto& [arguments, message] : cases) {
        const ProgramRun run = run_with(arguments, "\n\nexit\n", dir.path());
        EXPECT_EQ(run.exit_status, 1) << message;
        EXPECT_EQ(run.output, "");
        EXPECT_EQ(run.errors, "thornwallowtrail: " + message + "\n");
    }
    EXPECT_FALSE(fs::exists(dir.path() / "lib"));
}

TEST(CommandLine, SavedGamesGoWhereTheSaveFolderOptionSays) {
    TempDir dir;
    const std::string save_then_list = "\n\nclimb tree\nsave game\nup a tree\nload game\n99\n";
    const ProgramRun run = run_with({"--save-dir=games/of/mine"}, save_then_list, dir.path());
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(everything_in(dir.path() / "games" / "of" / "mine"),
              std::vector<fs::path>{dir.path() / "games" / "of" / "mine" / "up a tree"});
    EXPECT_FALSE(fs::exists(dir.path() / "lib"));
    EXPECT_THAT(run.output, HasSubstr("1: up a tree\n"));
}

// What the desktop menu starts: saved games in the user's data folder,
// whatever the working folder, which is left as it is. A relative
// XDG_DATA_HOME names no folder, as the XDG base directories want.
TEST(CommandLine, UserSavesGoToTheUsersDataFolder) {
    struct Case {
        const char* xdg_data_home;  // nullptr: unset; relative to the home folder otherwise
        fs::path folder;            // the saved games' folder, under the home folder
    };
    const std::vector<Case> cases{
        {nullptr, ".local/share/thornwallowtrail/saved_games"},
        {"data", "data/thornwallowtrail/saved_games"},
        {"", ".local/share/thornwallowtrail/saved_games"},
    };
    const std::string save_then_list = "\n\nclimb tree\nsave game\nup a tree\nload game\n99\n";
    const std::string own_home = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
    for (const Case& c : cases) {
        TempDir home;
        TempDir working;
        ::setenv("HOME", home.path().c_str(), 1);
        if (c.xdg_data_home == nullptr)
            ::unsetenv("XDG_DATA_HOME");
        else
            ::setenv("XDG_DATA_HOME",
                     *c.xdg_data_home ? (home.path() / c.xdg_data_home).c_str() : "relative", 1);
        const ProgramRun run = run_with({"--user-saves"}, save_then_list, working.path());
        EXPECT_EQ(run.exit_status, 0) << c.folder;
        EXPECT_EQ(everything_in(home.path() / c.folder),
                  std::vector<fs::path>{home.path() / c.folder / "up a tree"});
        EXPECT_THAT(run.output, HasSubstr("1: up a tree\n"));
        EXPECT_TRUE(everything_in(working.path()).empty()) << c.folder;
    }
    // Nowhere to put them: refused before anything is played.
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("HOME");
    TempDir working;
    const ProgramRun run = run_with({"--user-saves"}, save_then_list, working.path());
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_EQ(run.output, "");
    EXPECT_THAT(run.errors, StartsWith("thornwallowtrail: --user-saves has no folder: neither "
                                       "XDG_DATA_HOME nor HOME names one\n"));
    EXPECT_TRUE(everything_in(working.path()).empty());
    if (!own_home.empty())
        ::setenv("HOME", own_home.c_str(), 1);
}

}  // namespace
}  // namespace thornwallowtrail::test
