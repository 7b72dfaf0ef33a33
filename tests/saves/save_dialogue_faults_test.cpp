// The save, load and delete dialogues when the save folder fails at one
// step: on every platform, through a folder that fails where it is told.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "saves/file_helper.h"
#include "support/fake_save_directories.h"
#include "support/lines.h"
#include "support/session.h"
#include "surface/jungle.h"

namespace thornwallowtrail::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using Call = FailingSaveDirectory::Call;

const std::string kKept =
    R"({"score": 0, "score_elements": {}, "life": 10, "items": {}, "game_status": {}, )"
    R"("current_class": "InitialScene"})";
const std::string kAsk = "Enter the name of your game to save:";
const std::string kSaved = "Your game was saved succesfully";
const std::string kSaveProblem =
    "There was a problem saving your game, tell Orvo about it! Error is: ";
const std::string kLoadProblem = "Error trying to load your game, sorry! Error is: ";
const std::string kDeleteProblem = "Error trying to delete your game, sorry! Error is: ";
// What the folder says when it fails; a load or a delete shows it with its
// control characters as '?'.
const std::string kWords = "the disk went away";
const std::string kControlWords = "the disk\x1b went away";
const std::string kShownWords = "the disk? went away";

// One game kept in memory, behind a folder that fails the n-th call of a
// kind with these words.
struct FailingFolder {
    FailingFolder(Call call, int nth, const std::string& words = kWords)
        : failing(memory, call, nth, words) {
        memory.make();
        memory.create("kept", kKept);
    }
    MemorySaveDirectory memory;
    FailingSaveDirectory failing;
    Session s;
    FileHelper store{s.io, failing};
    std::unique_ptr<BaseScene> scene = s.make<InitialScene>();
};

// Whichever step of a save fails, the player is told, the folder holds what
// it held, nothing is counted as changed, and the next save works.
TEST(SaveDialogueFaults, EachStepOfASaveThatFailsIsToldAndChangesNothing) {
    int steps = 0;
    for (int nth = 1;; ++nth) {
        SCOPED_TRACE("call " + std::to_string(nth));
        FailingFolder f(Call::any, nth);
        f.s.finish(f.store.save_game(*f.scene), {"new"});
        if (!f.failing.failed()) {
            EXPECT_THAT(f.s.output(), ElementsAre(kAsk, kSaved));
            break;
        }
        ++steps;
        EXPECT_THAT(f.s.output(), ElementsAre(kAsk, kSaveProblem + kWords));
        EXPECT_THAT(f.memory.list(), ElementsAre("kept"));
        EXPECT_EQ(f.store.folder_changes(), 0u);

        f.s.console.forget();
        f.s.finish(f.store.save_game(*f.scene), {"new"});
        EXPECT_THAT(f.s.output(), ElementsAre(kAsk, kSaved));
        EXPECT_THAT(f.memory.list(), ElementsAre("kept", "new"));
        EXPECT_EQ(f.store.folder_changes(), 1u);
    }
    // Made, name checked, locked, counted, looked up, written.
    EXPECT_EQ(steps, 6);
}

// A load or a delete whose step fails says so in its own words, with the
// folder's words shown safely, and changes nothing; a folder that cannot be
// listed lists nothing.
TEST(SaveDialogueFaults, ALoadOrDeleteThatFailsIsToldAndChangesNothing) {
    const Lines load_listing = {"Saved games:", "------------", "1: kept", "99: Never mind",
                                "Which game do you want to load?"};
    const Lines delete_listing = {"1: kept", "99: Never mind", "Which game do you want to delete?",
                                  "Are you sure you want to delete: \"kept\"? (y / n))"};
    const struct {
        const char* what;
        bool load;
        Call call;
        Lines said;
    } cases[] = {
        {"load, reading", true, Call::read,
         concat({load_listing, {kLoadProblem + kShownWords, "Did you enter a valid number?"}})},
        {"load, listing",
         true,
         Call::list,
         {"Saved games:", "------------", "99: Never mind", "Which game do you want to load?",
          kLoadProblem + "no saved game numbered 1", "Did you enter a valid number?"}},
        {"delete, removing", false, Call::remove,
         concat({delete_listing, {kDeleteProblem + kShownWords, "Did you type a valid number?"}})},
        {"delete, listing",
         false,
         Call::list,
         {"99: Never mind", "Which game do you want to delete?",
          kDeleteProblem + "no saved game numbered 1", "Did you type a valid number?"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FailingFolder f(c.call, 1, kControlWords);
        const GameState before = *f.s.state;
        if (c.load)
            EXPECT_EQ(f.s.finish(f.store.load_game(*f.scene), {"1"}), nullptr);
        else
            f.s.finish(f.store.delete_game(), {"1", "y"});
        EXPECT_TRUE(f.failing.failed());
        EXPECT_THAT(f.s.output(), ElementsAreArray(c.said));
        EXPECT_THAT(f.memory.list(), ElementsAre("kept"));
        EXPECT_EQ(f.store.folder_changes(), 0u);
        EXPECT_EQ(*f.s.state, before);
    }
}

}  // namespace
}  // namespace thornwallowtrail::test
