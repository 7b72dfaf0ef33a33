// The session fuzz target keeps its games in a mkdtemp folder.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "saves/record_reader.h"
#include "support/session.h"
#include "targets/saved_game_target.h"
#include "targets/session_target.h"
#include "targets/transcript_target.h"
#include "transcript/transcript_format.h"

namespace thornwallowtrail::test {
namespace {

namespace fs = std::filesystem;

// FUZZ_DIR has to come from the build as a macro that a path can be made from. The tests look for
// their inputs below it, so they do not depend on the folder they are run from.
const fs::path kFuzzDir = FUZZ_DIR;

// The path is kept beside the bytes for the failure messages and for the checks on names. Targets
// get only a view into bytes, so an Input has to outlive the call it is passed to.
struct Input {
    fs::path path;
    std::string bytes;
};

// Every input kept in the folder, by name. Hidden files (the .gitkeep that
// keeps an empty folder in git) are no inputs.
std::vector<Input> inputs_in(const fs::path& folder) {
    // A missing folder makes directory_iterator throw, while an empty one gives an empty list.
    // Callers that need at least one input have to check for it themselves.
    std::vector<Input> inputs;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        // Subfolders are skipped here too, not searched: the iterator does not descend.
        if (!entry.is_regular_file() || entry.path().filename().string().starts_with('.'))
            continue;
        inputs.push_back({entry.path(), contents(entry.path())});
    }
    // The iterator gives entries in no specified order. Sorting by path makes failures come in the
    // same order on each run.
    std::sort(inputs.begin(), inputs.end(),
              [](const Input& a, const Input& b) { return a.path < b.path; });
    return inputs;
}

// Each input on its own: a failure names the file, and the others still run.
void replay(const fs::path& folder, const std::function<void(std::string_view)>& target) {
    // The listing happens outside the try, so a missing folder ends the calling test instead of
    // being reported as one bad input. A folder without inputs passes.
    for (const Input& input : inputs_in(folder)) {
        try {
            target(input.bytes);
        } catch (const std::exception& e) {
            // ADD_FAILURE does not return, which is what lets the loop go on to the next input.
            // Only exceptions are caught; a crash in a target still ends the whole test program.
            ADD_FAILURE() << input.path << ": " << e.what();
        } catch (...) {
            ADD_FAILURE() << input.path << ": an exception that is no std::exception";
        }
    }
}

// A session_target call can also take a transcript to fill, so its bare name does not fit a
// std::function of one argument. This wrapper fixes the call to the bytes alone.
void session(std::string_view bytes) {
    fuzz::session_target(bytes);
}

TEST(FuzzRegressions, EveryKeptInputPassesThroughItsTarget) {
    // Both folders need all three subfolders, even when one holds nothing but its hidden file,
    // because listing a missing one throws.
    for (const char* folder : {"regressions", "corpus"}) {
        SCOPED_TRACE(folder);
        replay(kFuzzDir / folder / "saved_game", fuzz::saved_game_target);
        replay(kFuzzDir / folder / "session", session);
        replay(kFuzzDir / folder / "transcript", fuzz::transcript_target);
    }
}

// A seed that no longer does what its name says still passes, but leaves the
// fuzzer starting from less than it seems to.
void expect_accepted_or_refused_as_named(const fs::path& folder,
                                         const std::function<void(std::string_view)>& read) {
    const std::vector<Input> seeds = inputs_in(folder);
    // Without this an empty folder would pass with nothing checked. ASSERT returns from this
    // helper only, so the test still goes on to its next folder.
    ASSERT_FALSE(seeds.empty()) << folder;
    for (const Input& seed : seeds) {
        const std::string name = seed.path.filename().string();
        if (name.starts_with("valid_")) {
            EXPECT_NO_THROW(read(seed.bytes)) << name;
        } else if (name.starts_with("refused_")) {
            // The type matters: a refusal that throws, say, std::out_of_range, which is a
            // logic_error, fails here just as no exception would.
            EXPECT_THROW(read(seed.bytes), std::runtime_error) << name;
        } else {
            // A misspelled prefix would otherwise leave the seed unchecked without a word.
            ADD_FAILURE() << name << " is named neither valid_ nor refused_";
        }
    }
}

TEST(FuzzSeeds, SavedGamesAndTranscriptsAreAcceptedOrRefusedAsTheirNamesSay) {
    // The readers are called directly and not through the fuzz targets, because a refusal has to
    // arrive here as an exception, while replay counts an exception that leaves a target as a
    // failure.
    expect_accepted_or_refused_as_named(kFuzzDir / "corpus" / "saved_game",
                                        [](std::string_view bytes) { read_record(bytes); });
    expect_accepted_or_refused_as_named(
        kFuzzDir / "corpus" / "transcript",
        [](std::string_view bytes) { read_transcript(std::string(bytes)); });
}

// Whether the lines start with these, in this order, with anything between.
bool shows_in_order(const std::vector<std::string>& transcript,
                    const std::vector<std::string>& starts) {
    auto at = transcript.begin();
    for (const std::string& start : starts) {
        // Taking the earliest match is enough: it leaves the most lines for the starts that
        // follow, so no other choice could succeed where this one fails.
        at = std::find_if(at, transcript.end(),
                          [&](const std::string& line) { return line.starts_with(start); });
        if (at == transcript.end())
            return false;
        // Stepping past the match stops one line from answering two starts. Three entries of "***
        // GAME OVER ***" therefore need three deaths on show, not one.
        ++at;
    }
    return true;
}

TEST(FuzzSeeds, SessionsReachWhatTheirNamesSay) {
    struct Case {
        const char* seed;
        std::vector<std::string> shows;
    };
    // Seeds are found by exact file name, and a seed that is not listed here is not checked by
    // this test. The texts are starts of lines in playing order, so a repeated text stands for a
    // repeated event.
    const Case cases[] = {
        {"tree_save_and_load",
         {"Your game was saved succesfully", "1: up the tree", "Your plane is just out of reach"}},
        {"jump_die_load_and_restart",
         {"*** GAME OVER ***", "Your plane is just out of reach", "*** GAME OVER ***",
          "99: Never mind", "*** GAME OVER ***", "Thick jungle is all around"}},
        {"walkthrough_to_the_parachute_ending",
         {"You have slain the monster", "You made it out of the maze!!!",
          "Congrats! Your score is now: 54"}},
        {"maze_fights_from_a_saved_game",
         {"> 1", "You continue in the passage", "A Giant Bat swoops in",
          "You HIT the Giant Bat for 4 damage!", "You have slain the monster",
          "A Viper strikes from the shadows!", "That was not an option... fists it is...",
          "You life is now: 0", "*** GAME OVER ***", "You continue in the passage"}},
        {"minotaur_from_a_saved_game",
         {"A Minotaur storms into view!!!", "You HIT the Minotaur for 1 damage!",
          "You life is now: -6", "*** GAME OVER ***", "Thick jungle is all around"}},
        {"woodsman_jokes_from_a_saved_game",
         {"Why you lilly livered", "With a mighty swipe", "You rude little tike!",
          "BBBBBUUUUHAHAHAHAAHAHA", "Lettuce who", "I dont get it?", "I don't know, tell me?",
          "Congrats! Your score is now: 35", "Lovely, lovely, I will trade! Thank you!"}},
        {"woodsman_sees_the_gun_twice",
         {"And YOU HAVE MY GUN!!!", "*** GAME OVER ***", "And YOU HAVE MY GUN!!!",
          "*** GAME OVER ***", "Thanks for playing, come back soon!"}},
        {"store_full_and_global_commands",
         {"Error trying to load your game, sorry! Error is: 'score_elements' is missing",
          "You put the batteries in the torch.", "Be more specific",
          "There was a problem saving your game", "There are already 10 saved games",
          "Your game was deleted succesfully", "Your game was saved succesfully",
          "Error trying to delete your game, sorry! Error is: not a number"}},
    };
    for (const Case& c : cases) {
        // Binary mode hands the target the same bytes on every platform, with no line ends
        // translated.
        std::ifstream file(kFuzzDir / "corpus" / "session" / c.seed, std::ios::binary);
        ASSERT_TRUE(file) << c.seed;
        std::ostringstream bytes;
        bytes << file.rdbuf();
        std::vector<std::string> transcript;
        fuzz::session_target(bytes.str(), &transcript);
        EXPECT_TRUE(shows_in_order(transcript, c.shows)) << c.seed;
    }
}

TEST(SessionTarget, EveryRunStartsWithNoSavedGames) {
    // Two empty lines get past the opening, then a game is saved as "kept" and number 1 of the
    // list is loaded.
    const std::string input = "\n\nsave game\nkept\nload game\n1\n";
    std::vector<std::string> first;
    std::vector<std::string> second;
    fuzz::session_target(input, &first);
    fuzz::session_target(input, &second);
    // This shows that the first run did save. Without it, two runs that both failed to save would
    // also compare equal and prove nothing about leftovers.
    EXPECT_THAT(first, ::testing::Contains("Your game was saved succesfully"));
    EXPECT_EQ(first, second);
}

TEST(SessionTarget, ALastLineWithoutALineEndIsTyped) {
    std::vector<std::string> transcript;
    // The last command has no line end after it, so a target that passed on only finished lines
    // would drop it and the radio would not be found.
    fuzz::session_target("\n\nlook pocket", &transcript);
    EXPECT_THAT(transcript, ::testing::Contains("You find a 2 way radio in your pocket!"));
}

}  // namespace
}  // namespace thornwallowtrail::test
