// Drives the executable through fork and pipes.
// Input a player or a script can throw at the real executable: input that
// ends in the middle of any dialogue, and lines that are huge, hold NUL bytes
// or are not UTF-8.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_executable.h"
#include "support/session.h"

namespace thornwallowtrail::test {
namespace {

namespace fs = std::filesystem;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// The two pauses of the introduction.
const std::string kIntroduction = "\n\n";
// Loads the only saved game, so that a run starts deep in the story.
const std::string kLoadIt = kIntroduction + "load game\n1\n";

// Ending quietly at the end of input is immediate; anything near this limit
// is a hang.
RunOptions promptly() {
    RunOptions options;
    options.time_limit = std::chrono::seconds(10);
    return options;
}

// A saved game as a player's earlier run would have left it: one line.
std::string saved_game(const std::string& current_class, const std::string& items = "{}") {
    return R"({"score": 0, "score_elements": {}, "life": 10, "items": )" + items +
           R"(, "game_status": {"wolf_dead": true}, "current_class": ")" + current_class + "\"}";
}

void put_saved_game(const fs::path& working_directory, const std::string& text) {
    fs::create_directories(working_directory / "lib" / "saved_games");
    std::ofstream(working_directory / "lib" / "saved_games" / "game", std::ios::binary) << text;
}

// Wherever the game waits for a line, the end of input ends the run at once,
// with status 0 and nothing printed after the words that were waiting; a
// saved game is never touched on the way out.
TEST(BadInput, EndOfInputInEveryDialogueEndsTheRunQuietly) {
    struct Case {
        std::string where;
        std::string saved;  // the only saved game, if any
        std::string input;
        std::string last_words;
    };
    const std::string any_game = saved_game("InitialScene");
    const std::vector<Case> cases{
        {"save name", "", kIntroduction + "save game\n", "Enter the name of your game to save:\n"},
        {"load number", "", kIntroduction + "load game\n", "Which game do you want to load?\n"},
        {"delete number", "", kIntroduction + "delete game\n",
         "Which game do you want to delete?\n"},
        {"delete confirmation", any_game, kIntroduction + "delete game\n1\n",
         "Are you sure you want to delete: \"game\"? (y / n))\n"},
        {"cupboard code", saved_game("Cabin"), kLoadIt + "open cupboard\n",
         "The cupboard has a combination lock on it... what code do you try?\n"},
        {"goat's pause", saved_game("Goat", R"({"flowers": true})"), kLoadIt + "give flowers\n",
         "The goat takes the flowers greedily, allowing you to open the store cupboard. You "
         "find...\npress enter...\n"},
        {"cliff's pause", saved_game("Cliff", R"({"map": true})"), kLoadIt + "parachute\n",
         "With the map and compass you feel confident you will be able to find your way wherever "
         "you land. You put on the parachute, wait for a gust of wind and take to the skies, like "
         "an..... <press enter>\n"},
        {"knife's pause", saved_game("TwentySeven"), kLoadIt + "l\n",
         "You notice something glinting on the floor... you stoop to pick it up. You find... "
         "(press enter)\n"},
        {"maze door's pause", saved_game("Exit"), kLoadIt + "u\n",
         "You walk through the door and...\npress Enter...\n"},
        {"joke", saved_game("Ogre"), kLoadIt + "3\n",
         "Think you are funny hey! Well funny man, tell me a joke...\n"},
        {"knock-knock name", saved_game("Ogre"), kLoadIt + "3\nknock knock\n", "whos there?\n"},
        {"punch line", saved_game("Ogre"), kLoadIt + "3\nknock knock\nLettuce\n",
         "whos there?\nLettuce who\n"},
        {"answer to a joke's question", saved_game("Ogre"), kLoadIt + "3\nhow\n",
         "I don't know, tell me?\n"},
        {"another joke?", saved_game("Ogre"), kLoadIt + "3\nplain\n",
         "Tell the woodsman another joke? Type: 'Y' or 'N'?\n"},
        // The giant viper attacks on the first command that reaches the room
        // (after a chance of a random monster, whose menu is the same).
        {"weapon choice", saved_game("Thirteen"), kLoadIt + "look\n",
         "1: Fists\n2: Gun\n3: Torch\n"},
        {"duel's pause", saved_game("Thirteen"), kLoadIt + "look\n1\n", "Press enter...\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        TempDir dir;
        if (!c.saved.empty())
            put_saved_game(dir.path(), c.saved);
        const ProgramRun run = run_executable(c.input, dir.path(), promptly());
        EXPECT_EQ(run.exit_status, 0);
        EXPECT_EQ(run.signal, 0);
        EXPECT_THAT(run.output, EndsWith("\n" + c.last_words));
        if (!c.saved.empty()) {
            EXPECT_EQ(contents(dir.path() / "lib" / "saved_games" / "game"), c.saved);
        }
    }
}

// A line is a line whatever its bytes: it is matched (up to its first MiB) against the
// scene's commands, and the game goes on to the next one.
TEST(BadInput, HugeNulAndNonUtf8LinesAreMatchedAndTheGameGoesOn) {
    const std::string cannot = "You cant do that\n";
    const std::string floor_hint =
        "You cant see anything from down here, if only you could get a better view...\n";
    const std::string climbed =
        "you climb the nearest tree and see your plane smoking in the distance\n"
        "Congrats! Your score is now: 1\nYour plane is just out of reach\n"
        "If only you had a way to contact someone. Didnt the company give you something...\n";
    const std::string ten_megabytes(10 * 1024 * 1024, 'x');
    const struct {
        std::string where;
        std::string line;
        std::string answer;  // to the line and then to "hint"
    } cases[] = {
        {"10 MB", ten_megabytes, cannot + floor_hint},
        // A line is cut after its first MiB: a command past that is dropped.
        {"10 MB ending in a command", ten_megabytes + " climb", cannot + floor_hint},
        {"10 MB after a command", "climb " + ten_megabytes, climbed},
        {"NUL after a command", std::string("look tree\0x", 11), cannot + floor_hint},
        {"NUL before a command", std::string("\0climb", 6), climbed},
        {"only NUL", std::string(3, '\0'), cannot + floor_hint},
        {"not UTF-8", "\xff\xfe\xc0\x80", cannot + floor_hint},
        {"not UTF-8 around a command", "\xc3(climb\xa0", climbed},
        {"a lone CR inside", "look\rtree", cannot + floor_hint},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        TempDir dir;
        const ProgramRun run = run_executable(kIntroduction + c.line + "\nhint\n", dir.path());
        EXPECT_EQ(run.exit_status, 0);
        EXPECT_THAT(run.output, EndsWith("\n" + c.answer));
    }
}

// Input that has not arrived yet is not the end of input, even when the
// game's standard input was left non-blocking and a read finds nothing.
TEST(BadInput, InputThatIsNotThereYetIsWaitedForOnANonBlockingInput) {
    TempDir dir;
    RunOptions options = promptly();
    options.nonblocking_input = true;
    RunningGame game(dir.path(), options);
    game.wait_for("Press Enter to begin...\n");
    game.send("\n");
    game.wait_for("Press Enter...\n");
    game.send("\nlook tree\n");
    const ProgramRun run = game.finish();
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_THAT(
        run.output,
        EndsWith("\nThere are all kinds of interesting trees totally blocking your view.\n"));
}

const std::string kSaveProblem =
    "There was a problem saving your game, tell Orvo about it! Error is: ";

// A name is the file's name byte for byte: bytes that are not UTF-8 make a
// game that lists and loads like any other, and a CR LF line end is not part
// of the name.
TEST(BadInput, ASaveNameOfAnyBytesButNulSavesAndLoadsBack) {
    const struct {
        std::string typed;
        std::string file_name;
    } cases[] = {
        {"\xff\xfe game \x80", "\xff\xfe game \x80"},
        {"caf\xe9 \xed\xa0\x80", "caf\xe9 \xed\xa0\x80"},
        {"crlf game\r", "crlf game"},
        {std::string(255, 'n'), std::string(255, 'n')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file_name);
        TempDir dir;
        const ProgramRun run = run_executable(
            kIntroduction + "climb\nsave game\n" + c.typed + "\nclimb\nload game\n1\n", dir.path());
        EXPECT_EQ(run.exit_status, 0);
        EXPECT_THAT(run.output, HasSubstr("Enter the name of your game to save:\n"
                                          "Your game was saved succesfully\n"));
        // Loaded back into the tree from the jungle floor.
        EXPECT_THAT(run.output, EndsWith("\n1: " + c.file_name +
                                         "\n99: Never mind\nWhich game do you want to load?\n"
                                         "Your plane is just out of reach\n"));
        const fs::path saves = dir.path() / "lib" / "saved_games";
        EXPECT_EQ(contents(saves / c.file_name),
                  R"({"score": 1, "score_elements": {"climb": true}, "life": 10, "items": {}, )"
                  R"("game_status": {}, "current_class": "InTree"})");
    }
}

// A name the file system cannot take is refused through the save's error
// path; no file is written and the game goes on.
TEST(BadInput, ASaveNameWithNulOrTooLongIsRefusedAndTheGameGoesOn) {
    const struct {
        std::string name;
        std::string description;
    } cases[] = {
        {std::string("a\0b", 3), "a name cannot contain / or \\ or a NUL byte"},
        {std::string(1, '\0'), "a name cannot contain / or \\ or a NUL byte"},
        {std::string(256, 'n'), "File name too long"},
        {std::string(10 * 1024 * 1024, 'n'), "File name too long"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        TempDir dir;
        fs::create_directories(dir.path() / "lib");
        const ProgramRun run =
            run_executable(kIntroduction + "save game\n" + c.name + "\nlook tree\n", dir.path());
        EXPECT_EQ(run.exit_status, 0);
        EXPECT_THAT(
            run.output,
            EndsWith("\nEnter the name of your game to save:\n" + kSaveProblem + c.description +
                     "\nThere are all kinds of interesting trees totally blocking "
                     "your view.\n"));
        std::vector<fs::path> left;
        for (const auto& entry : fs::recursive_directory_iterator(dir.path() / "lib")) {
            if (!entry.is_directory())
                left.push_back(entry.path());
        }
        EXPECT_THAT(left, IsEmpty());
    }
}

}  // namespace
}  // namespace thornwallowtrail::test
