/*
 * Runs the save, load and delete dialogues of FileHelper against a real directory and compares
 * both the printed lines and the bytes on disk. The fixture holds a scripted Session, the store
 * and an opening scene; tests place files with put, queue the player's answers with answer, then
 * call the store. Answers are used up in the order the dialogue asks, so their number and order
 * have to match its questions. Failures are expected as printed messages with the game state left
 * alone, except for the end of input, which has to reach the caller.
 */
#include "saves/file_helper.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "saves/save_directory.h"
#include "support/lines.h"
#include "support/session.h"
#include "surface/jungle.h"

namespace thornwallowtrail::test {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Compared byte for byte, so the spaces after colons and commas and the order of the members are
// part of what is tested. A new record ends with current_class.
const std::string kNewGame =
    R"({"score": 0, "score_elements": {}, "life": 10, "items": {}, "game_status": {}, )"
    R"("current_class": "InitialScene"})";
// The same record that the byte-for-byte test below builds by hand with set calls; change one and
// the other has to follow, down to the order of the items.
const std::string kInTree =
    R"({"score": 2, "score_elements": {"take batteries out": true}, "life": 10, )"
    R"("items": {"radio": true, "batteries": false}, )"
    R"("game_status": {"radio_has_batteries": false}, "current_class": "InTree"})";

// Only the start of the message: tests add the description of the error they expect. The load and
// delete prefixes below work the same way.
const std::string kSaveProblem =
    "There was a problem saving your game, tell Orvo about it! Error is: ";
const std::string kLoadProblem = "Error trying to load your game, sorry! Error is: ";
const std::string kDeleteProblem = "Error trying to delete your game, sorry! Error is: ";

// Binary mode keeps line ends as they are. A file that can't be opened reads as an empty string,
// so a test that cares whether a file exists has to ask separately.
std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// What a directory holds, by bare name, sorted.
std::vector<std::string> names_in(const fs::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) {
        names.push_back(entry.path().filename().string());
    }
    // directory_iterator gives names in no set order, so they are sorted to make a fixed
    // expectation possible.
    std::sort(names.begin(), names.end());
    return names;
}

// The listing of these names, as every dialogue prints it.
Lines listing(const std::vector<std::string>& names) {
    Lines lines;
    // Numbers start at 1, and the "Never mind" line closes the list even when there are no names.
    for (std::size_t i = 0; i < names.size(); ++i) {
        lines.push_back(std::to_string(i + 1) + ": " + names[i]);
    }
    lines.push_back("99: Never mind");
    return lines;
}

// Takes the first list by value and extends that copy, which lets calls be nested to build one
// long expected output.
Lines joined(Lines first, const Lines& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// GoogleTest builds a new fixture for each test, so no files, answers or output carry over. The
// store and the scene are made from the session and therefore have to be declared after it.
class FileHelperTest : public ::testing::Test {
protected:
    // A file below the save directory, with any missing directory on its way.
    void put(const fs::path& relative, const std::string& text = kNewGame) {
        // Replaces a file that is already there, which the loops below use to reset their one file
        // between cases.
        fs::create_directories((s.saves / relative).parent_path());
        std::ofstream(s.saves / relative, std::ios::binary) << text;
    }
    // The folder above the save directory. Tests look into it to catch temporary files left beside
    // saved_games.
    fs::path lib() const { return s.saves.parent_path(); }
    void answer(Lines lines) { s.console.add_input(std::move(lines)); }

    Session s;
    FileHelper store{s.io, s.saves};
    std::unique_ptr<BaseScene> scene = s.make<InitialScene>();
};

// Listing

TEST_F(FileHelperTest, ListsFilesTopDownInTheOrderTheFileSystemGives) {
    for (const char* name : {"c", "a", "b"}) put(name);
    put("sub/deep");
    put("sub/inner/deepest");
    // A link to a directory is neither listed nor followed; a link to a file is a file.
    fs::create_directory_symlink(s.saves / "sub", s.saves / "sublink");
    fs::create_symlink(s.saves / "a", s.saves / "alink");
    std::vector<std::string> expected;
    // The expected order is read from the file system itself instead of being assumed.
    // is_directory follows links, so sublink drops out here while alink stays in. The files of the
    // subdirectories come after those of the top, the shallower first: deep, then deepest.
    for (const auto& entry : fs::directory_iterator(s.saves)) {
        if (!entry.is_directory())
            expected.push_back(entry.path().filename().string());
    }
    expected.insert(expected.end(), {"deep", "deepest"});

    const std::map<int, std::string> files = store.list_files();

    EXPECT_EQ(s.output(), listing(expected));
    std::vector<std::string> numbered;
    // The numbers have to run 1, 2, 3 without a gap, since they are what the player types to
    // choose a game.
    for (const auto& [number, name] : files) {
        EXPECT_EQ(number, static_cast<int>(numbered.size()) + 1);
        numbered.push_back(name);
    }
    EXPECT_EQ(numbered, expected);
}

TEST_F(FileHelperTest, AMissingSaveDirectoryListsNothing) {
    EXPECT_THAT(store.list_files(), IsEmpty());
    EXPECT_THAT(s.output(), ElementsAre("99: Never mind"));
    // Listing must not create the directory as a side effect; even its parent is still absent.
    EXPECT_FALSE(fs::exists(lib()));
}

// Saving

TEST_F(FileHelperTest, FirstSaveCreatesTheDirectoriesAndWritesTheExactLine) {
    answer({"my game"});
    store.save_game(*scene);
    EXPECT_THAT(s.output(), ElementsAre("Enter the name of your game to save:",
                                        "Your game was saved succesfully"));
    EXPECT_EQ(contents(s.saves / "my game"), kNewGame);
    // Saving also records the scene's class name in the live state, not just in the file.
    EXPECT_EQ(s.state->current_class, "InitialScene");
    // Nothing else is left behind.
    EXPECT_THAT(names_in(lib()), ElementsAre("saved_games"));
    EXPECT_THAT(names_in(s.saves), ElementsAre("my game"));
}

TEST_F(FileHelperTest, SavingInASecondSceneKeepsCurrentClassInItsPlace) {
    answer({"first", "second"});
    store.save_game(*scene);
    // By now the record already holds current_class from the first save. The second save has to
    // change its value where it stands, so game_status still comes before it in the file.
    s.state->game_status.set("giant_humour", std::int64_t{1});
    auto tree = s.make<InTree>();
    store.save_game(*tree);
    EXPECT_EQ(contents(s.saves / "first"), kNewGame);
    EXPECT_EQ(contents(s.saves / "second"),
              R"({"score": 0, "score_elements": {}, "life": 10, "items": {}, )"
              R"("game_status": {"giant_humour": 1}, "current_class": "InTree"})");
}

// The empty name, "." and ".." count as taken, as do a folder and a link that points nowhere.
// "Old" is free beside "old", which needs a file system that tells case apart. Six refusals and
// one success make seven questions.
TEST_F(FileHelperTest, ATakenNameAsksAgainUntilOneIsFree) {
    put("old", "untouched");
    put("sub/nested");
    fs::create_symlink(s.saves / "nowhere", s.saves / "broken link");
    answer({"", "old", ".", "..", "sub", "broken link", "Old"});
    store.save_game(*scene);
    const std::string ask = "Enter the name of your game to save:";
    const std::string taken = "That name already exists - please choose another name";
    EXPECT_EQ(s.output(), (Lines{ask, taken, ask, taken, ask, taken, ask, taken, ask, taken, ask,
                                 taken, ask, "Your game was saved succesfully"}));
    // Had the dangling link been taken as free and written through, its target would now exist.
    EXPECT_FALSE(fs::exists(s.saves / "nowhere"));
    EXPECT_EQ(contents(s.saves / "old"), "untouched");
    EXPECT_EQ(contents(s.saves / "Old"), kNewGame);
}

// Eight games and a folder make nine entries, one below the limit of ten. Folders count towards it
// although they are never listed as games.
TEST_F(FileHelperTest, NineEntriesTakeATenthGame) {
    for (int i = 1; i <= 8; ++i) put("game" + std::to_string(i));
    fs::create_directories(s.saves / "a folder");
    answer({"tenth"});
    store.save_game(*scene);
    EXPECT_THAT(s.output(), ElementsAre("Enter the name of your game to save:",
                                        "Your game was saved succesfully"));
    EXPECT_TRUE(fs::exists(s.saves / "tenth"));
}

// Nine games and a folder reach the limit of ten. The name is asked for before the entries are
// counted, so "eleventh" is used up first, then "1" and "y" answer the delete dialogue. Room is
// made, but the player has to save again.
TEST_F(FileHelperTest, TenEntriesRunTheDeleteDialogueAndSaveNothing) {
    for (int i = 1; i <= 9; ++i) put("game" + std::to_string(i));
    fs::create_directories(s.saves / "a folder");
    std::vector<std::string> listed;
    // Only regular files get a number. Reading them in directory order tells which name the answer
    // "1" will pick.
    for (const auto& entry : fs::directory_iterator(s.saves)) {
        if (entry.is_regular_file())
            listed.push_back(entry.path().filename().string());
    }
    answer({"eleventh", "1", "y"});
    store.save_game(*scene);
    EXPECT_EQ(s.output(),
              joined(joined({"Enter the name of your game to save:",
                             "There are already 10 saved games, please delete one first'"},
                            listing(listed)),
                     {"Which game do you want to delete?",
                      "Are you sure you want to delete: \"" + listed[0] + "\"? (y / n))",
                      "Your game was deleted succesfully"}));
    EXPECT_FALSE(fs::exists(s.saves / listed[0]));
    EXPECT_FALSE(fs::exists(s.saves / "eleventh"));
    EXPECT_EQ(s.console.unread(), 0u);
}

TEST_F(FileHelperTest, ANameThatCouldLeaveTheSaveDirectoryIsRefused) {
    // The length 3 is given for the last name because the literal would otherwise end at its NUL
    // byte and become plain "a".
    for (const std::string& name : {std::string("../escape"), std::string("a/b"),
                                    std::string("a\\b"), std::string("a\0b", 3)}) {
        s.console.forget();
        answer({name});
        store.save_game(*scene);
        EXPECT_THAT(s.output(),
                    ElementsAre("Enter the name of your game to save:",
                                kSaveProblem + "a name cannot contain / or \\ or a NUL byte"));
    }
    // Checked before anything is created.
    EXPECT_THAT(names_in(s.root.path()), IsEmpty());
}

TEST_F(FileHelperTest, ASaveDirectoryThatIsAFileFailsAndTheGameGoesOn) {
    fs::create_directories(lib());
    // A plain file stands where the directory should be, so creating or entering it has to fail.
    std::ofstream(s.saves) << "not a folder";
    // With this set, the expected output starts at the save dialogue, without a description of the
    // opening scene. "look tree" after the failure shows that the game still takes commands.
    scene->same_scene = true;
    s.play(scene, {"save game", "my game", "look tree"});
    EXPECT_THAT(
        s.output(),
        ElementsAre("Enter the name of your game to save:", kSaveProblem + "Not a directory",
                    "There are all kinds of interesting trees totally blocking your view."));
    EXPECT_EQ(contents(s.saves), "not a folder");
}

TEST_F(FileHelperTest, AReadOnlySaveDirectoryFailsWithoutChangingAnything) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "permission bits do not stop root";
    put("old", "untouched");
    // Read and search permission remain, so the directory can still be listed and its names
    // checked; only creating an entry in it fails.
    fs::permissions(s.saves, fs::perms::owner_read | fs::perms::owner_exec);
    answer({"new"});
    store.save_game(*scene);
    EXPECT_THAT(s.output(), ElementsAre("Enter the name of your game to save:",
                                        kSaveProblem + "Permission denied"));
    // Restores write permission, without which the files inside could not be removed. The check
    // above is an EXPECT, not an ASSERT, so that this line is reached even when the output is
    // wrong.
    fs::permissions(s.saves, fs::perms::owner_all);
    EXPECT_THAT(names_in(s.saves), ElementsAre("old"));
    EXPECT_EQ(contents(s.saves / "old"), "untouched");
    EXPECT_THAT(names_in(lib()), ElementsAre("saved_games"));
}

// The game is written beside the save directory first; when it cannot be
// moved in (here: the save directory is on another file system), nothing is
// left anywhere.
// A save directory on another file system than lib/, as a link to /dev/shm.
TEST_F(FileHelperTest, ASaveDirectoryOnAnotherFileSystemTakesGames) {
    const fs::path shm = "/dev/shm";
    if (!fs::is_directory(shm))
        GTEST_SKIP() << "no /dev/shm";
    // The process number keeps test runs at the same time from sharing a folder in /dev/shm.
    const fs::path other = shm / ("saves-" + std::to_string(::getpid()));
    fs::create_directories(other);
    fs::create_directories(lib());
    fs::create_directory_symlink(other, s.saves);
    struct stat lib_info {
    }, other_info{};
    ::stat(lib().c_str(), &lib_info);
    ::stat(other.c_str(), &other_info);
    // On one device a rename would simply work and the test would prove nothing. The folder lies
    // in /dev/shm, not under the session's directories, so it is removed by hand before the skip
    // leaves the test.
    if (lib_info.st_dev == other_info.st_dev) {
        fs::remove_all(other);
        GTEST_SKIP() << "/dev/shm is on the same file system";
    }
    answer({"new"});
    store.save_game(*scene);
    // Output and names are copied now so that the folder in /dev/shm can be removed before the
    // checks at the end.
    const Lines output = s.output();
    const std::vector<std::string> saved = names_in(other);

    // Through a temporary file in lib/, the move across file systems fails
    // and leaves nothing behind.
    EXPECT_THROW(write_through_parent(s.saves, "other", "{}"), std::runtime_error);
    const std::vector<std::string> after_failure = names_in(other);
    fs::remove_all(other);

    EXPECT_THAT(output, ElementsAre("Enter the name of your game to save:",
                                    "Your game was saved succesfully"));
    EXPECT_THAT(saved, ElementsAre("new"));
    // Still only "new": the failed write put no "other" here, and the next check finds no
    // temporary file in lib/ either. The save worked where write_through_parent throws, so
    // save_game can't depend on that route alone.
    EXPECT_THAT(after_failure, ElementsAre("new"));
    EXPECT_THAT(names_in(lib()), ElementsAre("saved_games"));
}

// The dialogues turn other errors into a printed message. If they did so with EndOfInput as well,
// the game would go on asking for input that can't come.
TEST_F(FileHelperTest, EndOfInputIsNotSwallowedByTheDialogues) {
    EXPECT_THROW(store.save_game(*scene), EndOfInput);
    EXPECT_THROW(store.load_game(*scene), EndOfInput);
    put("game");
    // The number is answered but the y / n question is not, so the input ends just before the
    // deletion and the file has to survive.
    answer({"1"});
    EXPECT_THROW(store.delete_game(), EndOfInput);
    EXPECT_TRUE(fs::exists(s.saves / "game"));
}

// Loading

TEST_F(FileHelperTest, ASavedGameLoadsOnANewRecordAndSavesAgainByteForByte) {
    s.state->score = 2;
    s.state->score_elements.set("take batteries out", true);
    s.state->items.set("radio", true);
    s.state->items.set("batteries", false);
    s.state->game_status.set("radio_has_batteries", false);
    auto tree = s.make<InTree>();
    answer({"tree"});
    store.save_game(*tree);
    EXPECT_EQ(contents(s.saves / "tree"), kInTree);

    s.console.forget();
    answer({"1"});
    NextScene loaded = store.load_game(*scene);
    EXPECT_THAT(s.output(), ElementsAre("Saved games:", "------------", "1: tree", "99: Never mind",
                                        "Which game do you want to load?"));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->class_name(), "InTree");
    // The loaded scene carries a record of its own, equal in content to the old one but not the
    // same object, so playing on doesn't change the state of the scene that was left.
    EXPECT_NE(loaded->shared_state(), s.state);
    EXPECT_EQ(loaded->current_state(), *s.state);

    answer({"again"});
    store.save_game(*loaded);
    EXPECT_EQ(contents(s.saves / "again"), kInTree);
}

TEST_F(FileHelperTest, AHandMadeRecordKeepsItsOrderAndUnknownMembersWhenSavedAgain) {
    put("hand made",
        "{\n  \"current_class\": \"InitialScene\", \"note\": {\"by\": \"Zo\\u00eb\", "
        "\"n\": [1, 2.5e3, null]},\n  \"items\": {\"cl\xc3\xa9\": true, \"\xf0\x9f\x97\x9d\": "
        "false},\n  \"life\": 4, \"score\": 1, \"game_status\": {\"giant_humour\": 2},\n"
        "  \"score_elements\": {\"climb\": true}\n}\n");
    answer({"1", "again"});
    NextScene loaded = store.load_game(*scene);
    ASSERT_NE(loaded, nullptr);
    store.save_game(*loaded);
    EXPECT_EQ(
        contents(s.saves / "again"),
        R"({"current_class": "InitialScene", "note": {"by": "Zo\u00eb", "n": [1, 2500.0, null]}, )"
        R"("items": {"cl\u00e9": true, "\ud83d\udddd": false}, "life": 4, "score": 1, )"
        R"("game_status": {"giant_humour": 2}, "score_elements": {"climb": true}})");
}

TEST_F(FileHelperTest, ALoadResumesInTheSavedSceneAndDescribesIt) {
    put("up a tree", kInTree);
    scene->same_scene = true;
    // play replaces scene with the loaded one, which the checks on class_name and score rely on.
    // The loaded scene describes itself although same_scene was set on the old one.
    s.play(scene, {"load game", "1"});
    EXPECT_THAT(s.output(),
                ElementsAre("Saved games:", "------------", "1: up a tree", "99: Never mind",
                            "Which game do you want to load?", "Your plane is just out of reach"));
    EXPECT_EQ(scene->class_name(), "InTree");
    EXPECT_EQ(scene->current_state().score, 2);
}

TEST_F(FileHelperTest, NinetyNineAlwaysMeansNeverMind) {
    // Ninety-nine games, so there really is a game listed under 99; the answer still has to mean
    // "Never mind". The second answer shows that blanks around the number and a plus sign are
    // accepted.
    for (int i = 1; i <= 99; ++i) put("sub/game" + std::to_string(i));
    for (const std::string line : {"99", " +99\t"}) {
        s.console.forget();
        answer({line});
        EXPECT_EQ(store.load_game(*scene), nullptr);
        EXPECT_EQ(s.output().back(), "Which game do you want to load?");
        s.console.forget();
        answer({line});
        store.delete_game();
        EXPECT_EQ(s.output().back(), "Which game do you want to delete?");
    }
    EXPECT_EQ(names_in(s.saves / "sub").size(), 99u);
}

TEST_F(FileHelperTest, AnAnswerThatNamesNoGameTakesEachDialoguesErrorPath) {
    put("only");
    // 4294967297 is 2^32 + 1: cut down to 32 bits it would become 1 and pick the only game, so it
    // has to be compared at full width. The twenty nines don't fit in 64 bits and get a message of
    // their own. Blanks may surround a number but not split it, as "1 2" and "- 1" show.
    const struct {
        std::string line;
        std::string description;
    } cases[] = {
        {"abc", "not a number: 'abc'"},
        {"", "not a number: ''"},
        {"1 2", "not a number: '1 2'"},
        {"0x1", "not a number: '0x1'"},
        {"1.0", "not a number: '1.0'"},
        {"- 1", "not a number: '- 1'"},
        {"0", "no saved game numbered 0"},
        {"-1", "no saved game numbered -1"},
        {"2", "no saved game numbered 2"},
        {"4294967297", "no saved game numbered 4294967297"},
        {"99999999999999999999", "number too large: '99999999999999999999'"},
    };
    // A copy, compared after the loop to show that no failed answer touched the live state.
    const GameState before = *s.state;
    for (const auto& c : cases) {
        s.console.forget();
        answer({c.line});
        EXPECT_EQ(store.load_game(*scene), nullptr);
        EXPECT_THAT(s.output(),
                    ElementsAre("Saved games:", "------------", "1: only", "99: Never mind",
                                "Which game do you want to load?", kLoadProblem + c.description,
                                "Did you enter a valid number?"));
        s.console.forget();
        answer({c.line});
        store.delete_game();
        EXPECT_THAT(s.output(),
                    ElementsAre("1: only", "99: Never mind", "Which game do you want to delete?",
                                kDeleteProblem + c.description, "Did you type a valid number?"));
    }
    EXPECT_EQ(*s.state, before);
    EXPECT_TRUE(fs::exists(s.saves / "only"));
}

TEST_F(FileHelperTest, AFileThatHoldsNoGameTakesTheLoadErrorPath) {
    // Bytes are counted from 1: in {"score": 0,} the closing brace is the 13th. BaseScene is
    // refused although a class of that name exists, because a game can't resume in it. The last
    // text is a single byte over 1 MiB.
    const struct {
        std::string text;
        std::string description;
    } cases[] = {
        {"", "not JSON: unexpected end of input at byte 1"},
        {"{\"score\": 0,}", "not JSON: unexpected '}' at byte 13"},
        {"[1, 2]", "not a JSON object"},
        {R"({"score": 0, "score_elements": {}, "life": 10, "items": {}, "game_status": {}})",
         "'current_class' is missing"},
        {R"({"score": 0, "score_elements": {}, "life": "ten", "items": {}, "game_status": {}, )"
         R"("current_class": "InTree"})",
         "'life' is not a whole number"},
        {R"({"score": 0, "score_elements": {}, "life": 10, "items": {}, "game_status": {}, )"
         R"("current_class": "BaseScene"})",
         R"('current_class' names no scene a game can resume in: "BaseScene")"},
        {std::string(1024 * 1024 + 1, ' '), "the file is larger than 1 MiB"},
    };
    const GameState before = *s.state;
    for (const auto& c : cases) {
        put("bad", c.text);
        s.console.forget();
        answer({"1"});
        EXPECT_EQ(store.load_game(*scene), nullptr);
        EXPECT_THAT(s.output(),
                    ElementsAre("Saved games:", "------------", "1: bad", "99: Never mind",
                                "Which game do you want to load?", kLoadProblem + c.description,
                                "Did you enter a valid number?"));
    }
    EXPECT_EQ(*s.state, before);
}

// The list shows bare names, so a game in sub/ appears as "elsewhere" and is then looked for
// directly in the save directory, where there is none. The first "1" goes to the load, the second
// "1" and the "y" to the delete.
TEST_F(FileHelperTest, AGameListedFromASubdirectoryIsLookedForInTheSaveDirectory) {
    put("sub/elsewhere");
    answer({"1", "1", "y"});
    EXPECT_EQ(store.load_game(*scene), nullptr);
    EXPECT_EQ(s.output().back(), "Did you enter a valid number?");
    // The reason stands in the line before the last, followed by the closing question.
    EXPECT_EQ(s.output().end()[-2], kLoadProblem + "No such file or directory");
    store.delete_game();
    EXPECT_EQ(s.output().back(), "Did you type a valid number?");
    EXPECT_EQ(s.output().end()[-2], kDeleteProblem + "No such file or directory");
    EXPECT_TRUE(fs::exists(s.saves / "sub" / "elsewhere"));
}

// Deleting

TEST_F(FileHelperTest, OnlyYOrCapitalYDeletes) {
    // The answer is compared as a whole and isn't trimmed: "yes" and " y" both keep the game, as
    // an empty line does.
    const struct {
        std::string answer;
        bool deleted;
    } cases[] = {{"y", true},  {"Y", true}, {"yes", false},
                 {"n", false}, {"", false}, {" y", false}};
    for (const auto& c : cases) {
        // Puts the file back, since the cases that answer y or Y have removed it.
        put("doomed");
        s.console.forget();
        answer({"1", c.answer});
        store.delete_game();
        Lines expected{"1: doomed", "99: Never mind", "Which game do you want to delete?",
                       "Are you sure you want to delete: \"doomed\"? (y / n))"};
        // Any other answer ends the dialogue without a further line.
        if (c.deleted)
            expected.push_back("Your game was deleted succesfully");
        EXPECT_EQ(s.output(), expected) << c.answer;
        EXPECT_EQ(fs::exists(s.saves / "doomed"), !c.deleted) << c.answer;
    }
}

TEST_F(FileHelperTest, DeleteNeverRemovesADirectory) {
    // The listing offers the file from sub/, but its bare name leads to this folder in the save
    // directory. Even an empty folder has to be refused, so a removal that also takes empty
    // directories would not do.
    fs::create_directories(s.saves / "same name");
    put("sub/same name");
    answer({"1", "y"});
    store.delete_game();
    EXPECT_THAT(s.output(),
                ElementsAre("1: same name", "99: Never mind", "Which game do you want to delete?",
                            "Are you sure you want to delete: \"same name\"? (y / n))",
                            kDeleteProblem + "Is a directory", "Did you type a valid number?"));
    EXPECT_TRUE(fs::is_directory(s.saves / "same name"));
}

}  // namespace
}  // namespace thornwallowtrail::test
