// Drives the executable through fork and pipes, as another user.
// The file system failing under the real executable: a player is told what
// went wrong, plays on, and never loses or finds changed a saved game, and
// no stray file is left where games are kept.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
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

const std::string kIntroduction = "\n\n";
const std::string kLookTree =
    "There are all kinds of interesting trees totally blocking your view.\n";
const std::string kSaveProblem =
    "There was a problem saving your game, tell Orvo about it! Error is: ";
const std::string kLoadProblem = "Error trying to load your game, sorry! Error is: ";
const std::string kDeleteProblem = "Error trying to delete your game, sorry! Error is: ";

const std::string kKeptGame =
    R"({"score": 3, "score_elements": {"climb": true}, "life": 7, "items": {}, )"
    R"("game_status": {}, "current_class": "InTree"})";

// Everything below the folder, by relative path: a file's bytes, or what
// kind of entry it is. Two equal snapshots mean nothing was changed, lost or
// left behind.
std::map<std::string, std::string> snapshot(const fs::path& root) {
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string name = fs::relative(entry.path(), root).string();
        if (entry.is_symlink()) {
            entries[name] = "link to " + fs::read_symlink(entry.path()).string();
        } else if (entry.is_directory()) {
            entries[name] = "folder";
        } else if (entry.is_regular_file()) {
            entries[name] = "file " + contents(entry.path());
        } else {
            entries[name] = "other";
        }
    }
    return entries;
}

// Gives back the rights the previous case took away.
void restore_rights(const fs::path& root) {
    fs::permissions(root, fs::perms::owner_all, fs::perm_options::add);
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_symlink())
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add);
    }
}

RunOptions as_player() {
    RunOptions options;
    options.unprivileged = true;
    options.time_limit = std::chrono::seconds(20);
    return options;
}

class SaveFaults : public ::testing::Test {
public:
    fs::path lib() const { return dir.path() / "lib"; }
    fs::path saves() const { return lib() / "saved_games"; }
    void keep_game(const std::string& name) {
        fs::create_directories(saves());
        std::ofstream(saves() / name, std::ios::binary) << kKeptGame;
    }
    // A fresh folder holding the games "chosen" and "other", handed to the
    // unprivileged player.
    void keep_two_games() {
        restore_rights(dir.path());
        fs::remove_all(lib());
        keep_game("chosen");
        keep_game("other");
        hand_to_unprivileged_user(dir.path());
    }

    TempDir dir;
};

// Opens the load or delete dialogue and gives the number listed for "chosen"
// (the listing follows the file system's order).
std::string number_of_chosen(RunningGame& game, const std::string& verb) {
    game.send(kIntroduction + verb + " game\n");
    const std::string listing = game.wait_for("Which game do you want to " + verb + "?\n");
    return listing.find("1: chosen\n") != std::string::npos ? "1" : "2";
}

// Nine games kept and four games saving at once, each in its own process:
// the tenth place goes to one of them and the others are told the store is
// full, however their saves interleave.
TEST_F(SaveFaults, GamesSavingAtOnceNeverPassTheTenGameLimit) {
    constexpr int kRounds = 10;
    constexpr int kGames = 4;
    for (int round = 0; round < kRounds; ++round) {
        fs::remove_all(lib());
        for (int i = 1; i <= 9; ++i) keep_game("game " + std::to_string(i));
        std::vector<std::unique_ptr<RunningGame>> games;
        for (int i = 0; i < kGames; ++i) {
            games.push_back(std::make_unique<RunningGame>(dir.path()));
            games.back()->send(kIntroduction + "save game\n");
        }
        for (auto& game : games) game->wait_for("Enter the name of your game to save:\n");
        for (int i = 0; i < kGames; ++i) games[i]->send("new " + std::to_string(i) + "\n");
        int saved = 0;
        int full = 0;
        for (auto& game : games) {
            const std::string output = game->finish().output;
            saved += output.find("Your game was saved succesfully\n") != std::string::npos;
            full += output.find("There are already 10 saved games") != std::string::npos;
        }
        EXPECT_EQ(saved, 1) << "round " << round;
        EXPECT_EQ(full, kGames - 1) << "round " << round;
        EXPECT_EQ(std::distance(fs::directory_iterator(saves()), fs::directory_iterator()), 10)
            << "round " << round;
    }
}

// Each fault makes the save fail with a plain description; the next command
// is answered, and the folders hold exactly what they held before.
TEST_F(SaveFaults, AFailedSaveTellsWhyAndChangesNoFile) {
    struct Case {
        std::string fault;
        std::function<void(SaveFaults&)> arrange;
        RunOptions options;
        std::string description;
    };
    RunOptions disk_full = as_player();
    disk_full.file_size_limit = 16;
    const std::vector<Case> cases{
        {"save directory read-only",
         [](SaveFaults& t) {
             t.keep_game("kept");
             fs::permissions(t.saves(), fs::perms::owner_read | fs::perms::owner_exec);
         },
         as_player(), "Permission denied"},
        {"save directory missing and lib read-only",
         [](SaveFaults& t) {
             fs::create_directories(t.lib());
             fs::permissions(t.lib(), fs::perms::owner_read | fs::perms::owner_exec);
         },
         as_player(), "Permission denied"},
        // The game names its save directory with a trailing separator, and
        // making a directory there where a file stands reports that a file
        // exists.
        {"save directory is a file",
         [](SaveFaults& t) {
             fs::create_directories(t.lib());
             std::ofstream(t.saves()) << kKeptGame;
         },
         as_player(), "File exists"},
        {"lib is a file", [](SaveFaults& t) { std::ofstream(t.lib()) << kKeptGame; }, as_player(),
         "Not a directory"},
        {"disk full", [](SaveFaults& t) { t.keep_game("kept"); }, disk_full, "File too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        restore_rights(dir.path());
        fs::remove_all(lib());
        c.arrange(*this);
        const auto before = snapshot(dir.path());
        hand_to_unprivileged_user(dir.path());

        const ProgramRun run =
            run_executable(kIntroduction + "save game\nnew\nlook tree\n", dir.path(), c.options);

        EXPECT_EQ(run.exit_status, 0);
        EXPECT_THAT(run.output, EndsWith("\nEnter the name of your game to save:\n" + kSaveProblem +
                                         c.description + "\n" + kLookTree));
        EXPECT_EQ(snapshot(dir.path()), before);
    }
}

// Only the save directory needs to take new files: a player whose lib/ is
// read-only can still save there.
TEST_F(SaveFaults, ASaveDirectoryThatTakesFilesTakesAGameWhateverItsParentAllows) {
    keep_game("kept");
    fs::permissions(lib(), fs::perms::owner_read | fs::perms::owner_exec);
    hand_to_unprivileged_user(dir.path());

    const ProgramRun run =
        run_executable(kIntroduction + "save game\nnew\nlook tree\n", dir.path(), as_player());

    EXPECT_EQ(run.exit_status, 0);
    EXPECT_THAT(run.output, EndsWith("\nEnter the name of your game to save:\n"
                                     "Your game was saved succesfully\n" +
                                     kLookTree));
    EXPECT_EQ(snapshot(dir.path()),
              (std::map<std::string, std::string>{
                  {"lib", "folder"},
                  {"lib/saved_games", "folder"},
                  {"lib/saved_games/kept", "file " + kKeptGame},
                  {"lib/saved_games/new",
                   R"(file {"score": 0, "score_elements": {}, "life": 10, "items": {}, )"
                   R"("game_status": {}, "current_class": "InitialScene"})"},
              }));
}

// The game list is read when the dialogue starts; what happens to a listed
// file before the player's answer arrives takes the error path.
TEST_F(SaveFaults, AGameThatChangesAfterTheListingFailsToLoadAndTheGameGoesOn) {
    struct Case {
        std::string fault;
        std::function<void(const fs::path&)> act;
        std::string description;
    };
    const std::vector<Case> cases{
        {"removed", [](const fs::path& game) { fs::remove(game); }, "No such file or directory"},
        {"unreadable", [](const fs::path& game) { fs::permissions(game, fs::perms::none); },
         "Permission denied"},
        {"replaced by a pipe",
         [](const fs::path& game) {
             fs::remove(game);
             ASSERT_EQ(::mkfifo(game.c_str(), 0666), 0);
         },
         "not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        keep_two_games();
        RunningGame game(dir.path(), as_player());
        const std::string number = number_of_chosen(game, "load");
        c.act(saves() / "chosen");
        const auto before = snapshot(dir.path());
        game.send(number + "\nlook tree\n");
        const ProgramRun run = game.finish();

        EXPECT_EQ(run.exit_status, 0);
        // The jungle floor is described again and answers the next command.
        EXPECT_THAT(run.output,
                    HasSubstr("Which game do you want to load?\n" + kLoadProblem + c.description +
                              "\nDid you enter a valid number?\nThick jungle is all around\n"));
        EXPECT_THAT(run.output, EndsWith("\n" + kLookTree));
        EXPECT_EQ(snapshot(dir.path()), before);
        EXPECT_EQ(contents(saves() / "other"), kKeptGame);
    }
}

// Between the listing and the confirmation the chosen game may go, or the
// folder may stop taking changes: nothing else is deleted in its place.
TEST_F(SaveFaults, AGameThatCannotBeDeletedAfterTheListingStaysAndTheGameGoesOn) {
    struct Case {
        std::string fault;
        std::function<void(SaveFaults&)> act;
        std::string description;
    };
    const std::vector<Case> cases{
        {"removed before the number", [](SaveFaults& t) { fs::remove(t.saves() / "chosen"); },
         "No such file or directory"},
        {"save directory made read-only",
         [](SaveFaults& t) {
             fs::permissions(t.saves(), fs::perms::owner_read | fs::perms::owner_exec);
         },
         "Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        keep_two_games();
        RunningGame game(dir.path(), as_player());
        const std::string number = number_of_chosen(game, "delete");
        c.act(*this);
        const auto before = snapshot(dir.path());
        game.send(number + "\n");
        game.wait_for("Are you sure you want to delete: \"chosen\"? (y / n))\n");
        game.send("y\nlook tree\n");
        const ProgramRun run = game.finish();

        EXPECT_EQ(run.exit_status, 0);
        EXPECT_THAT(run.output, EndsWith("(y / n))\n" + kDeleteProblem + c.description +
                                         "\nDid you type a valid number?\n" + kLookTree));
        EXPECT_EQ(snapshot(dir.path()), before);
        EXPECT_EQ(contents(saves() / "other"), kKeptGame);
    }
}

// A delete is reported done only once the folder that held the game is
// synced. A folder that still takes changes but cannot be opened for reading
// lets the game go and then fails that sync: the player is told.
TEST_F(SaveFaults, ADeleteThatCannotBeMadeDurableTakesTheErrorPath) {
    keep_two_games();
    RunningGame game(dir.path(), as_player());
    const std::string number = number_of_chosen(game, "delete");
    fs::permissions(saves(), fs::perms::owner_write | fs::perms::owner_exec);
    game.send(number + "\n");
    game.wait_for("Are you sure you want to delete: \"chosen\"? (y / n))\n");
    game.send("y\nlook tree\n");
    const ProgramRun run = game.finish();
    restore_rights(dir.path());

    EXPECT_EQ(run.exit_status, 0);
    EXPECT_THAT(run.output,
                EndsWith("(y / n))\n" + kDeleteProblem +
                         "Permission denied\nDid you type a valid number?\n" + kLookTree));
    EXPECT_FALSE(fs::exists(saves() / "chosen"));
    EXPECT_EQ(contents(saves() / "other"), kKeptGame);
}

}  // namespace
}  // namespace thornwallowtrail::test
