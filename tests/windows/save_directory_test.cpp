// The saved-game store on Windows: the names it keeps and refuses, and its
// guarantees on a file system where the file work is Win32's.
#include "saves/save_directory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "saves/file_helper.h"
#include "support/lines.h"
#include "support/session.h"
#include "surface/jungle.h"

namespace thornwallowtrail::test {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

const std::string kNewGame =
    R"({"score": 0, "score_elements": {}, "life": 10, "items": {}, "game_status": {}, )"
    R"("current_class": "InitialScene"})";
const std::string kAsk = "Enter the name of your game to save:";
const std::string kSaved = "Your game was saved succesfully";
const std::string kTaken = "That name already exists - please choose another name";
const std::string kSaveProblem =
    "There was a problem saving your game, tell Orvo about it! Error is: ";

class WindowsStoreTest : public ::testing::Test {
protected:
    // A file in the save folder; the name is UTF-8, as the game's are.
    fs::path put(std::string_view name, const std::string& text = kNewGame) {
        fs::create_directories(s.saves);
        const fs::path path = entry_path(s.saves, name);
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // The names as Windows keeps them, sorted.
    std::vector<std::wstring> names_on_disk() const {
        std::vector<std::wstring> names;
        for (const auto& entry : fs::directory_iterator(s.saves))
            names.push_back(entry.path().filename().wstring());
        std::sort(names.begin(), names.end());
        return names;
    }
    void save(const std::string& name) {
        s.console.forget();
        s.console.add_input({name});
        s.finish(store.save_game(*scene));
    }

    FolderSession s;
    FileHelper store{s.io, s.directory};
    std::unique_ptr<BaseScene> scene = s.make<InitialScene>();
};

// A name typed in UTF-8 is the file of the same name in UTF-16, listed and
// loaded again under the name typed: the same file as on Linux.
TEST_F(WindowsStoreTest, AGameIsSavedUnderItsNameInUtf16AndListedInUtf8) {
    const std::vector<std::pair<std::string, std::wstring>> names{
        {"caf\u00e9", L"caf\u00e9"},
        {"\u65e5\u672c\u8a9e", L"\u65e5\u672c\u8a9e"},
        {"pack \U0001F392", L"pack \U0001F392"},  // a surrogate pair in UTF-16
        // Near the device names, but none of them.
        {"COM10", L"COM10"},
        {"console", L"console"},
        {"nul-game", L"nul-game"},
        {"a.b", L"a.b"},
    };
    std::vector<std::wstring> expected;
    for (const auto& [utf8, utf16] : names) {
        save(utf8);
        EXPECT_THAT(s.output(), ElementsAre(kAsk, kSaved)) << utf8;
        expected.push_back(utf16);
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names_on_disk(), expected);

    const std::vector<std::string> listed = walk_file_names(s.saves);
    for (const auto& [utf8, utf16] : names) {
        EXPECT_THAT(listed, ::testing::Contains(utf8));
        EXPECT_EQ(read_saved_file(entry_path(s.saves, utf8)), kNewGame) << utf8;
    }
}

TEST_F(WindowsStoreTest, ATakenNameIsNeverReplaced) {
    put("old", "untouched");
    // Windows matches names without regard to case: "OLD" is taken too.
    s.console.add_input({"old", "OLD", "new"});
    s.finish(store.save_game(*scene));
    EXPECT_EQ(s.output(), (Lines{kAsk, kTaken, kAsk, kTaken, kAsk, kSaved}));
    EXPECT_EQ(contents(s.saves / "old"), "untouched");

    // Taken between the check and the move: the move fails, nothing is
    // replaced and the temporary is gone.
    EXPECT_THROW(write_new_file(s.saves, "old", kNewGame), std::runtime_error);
    EXPECT_EQ(contents(s.saves / "old"), "untouched");
    EXPECT_EQ(names_on_disk(), (std::vector<std::wstring>{L"new", L"old"}));
}

// Names Windows would store as something else, or take for a device, are
// refused through the save's error path before anything is written.
TEST_F(WindowsStoreTest, NamesWindowsWouldChangeAreRefused) {
    const std::string characters = "on Windows a name cannot contain < > : \" | ? or *";
    const std::string ending = "on Windows a name cannot end with a dot or a blank";
    const std::vector<std::pair<std::string, std::string>> cases{
        {"a<b", characters},
        {"a>b", characters},
        {"c:game", characters},
        {"say \"hi\"", characters},
        {"a|b", characters},
        {"why?", characters},
        {"*", characters},
        {"tab\there", "a name cannot contain control characters"},
        {"bell\x07", "a name cannot contain control characters"},
        {"ends.", ending},
        {"...", ending},
        {"ends ", ending},
        {"CON", "on Windows 'CON' is the name of a device"},
        {"con", "on Windows 'con' is the name of a device"},
        {"Nul.txt", "on Windows 'Nul.txt' is the name of a device"},
        {"aux.tar.gz", "on Windows 'aux.tar.gz' is the name of a device"},
        {"PRN", "on Windows 'PRN' is the name of a device"},
        {"COM1", "on Windows 'COM1' is the name of a device"},
        {"com9.json", "on Windows 'com9.json' is the name of a device"},
        {"LPT1", "on Windows 'LPT1' is the name of a device"},
        {"lpt9", "on Windows 'lpt9' is the name of a device"},
        {"COM\u00b9", "on Windows 'COM\u00b9' is the name of a device"},
        {"CONIN$", "on Windows 'CONIN$' is the name of a device"},
    };
    for (const auto& [name, reason] : cases) {
        save(name);
        EXPECT_THAT(s.output(), ElementsAre(kAsk, kSaveProblem + reason)) << name;
        EXPECT_THAT(names_on_disk(), IsEmpty()) << name;
    }
}

TEST_F(WindowsStoreTest, ANameThatIsNoUtf8IsRefused) {
    // Latin-1, a byte no UTF-8 holds, a surrogate half, an overlong slash,
    // past U+10FFFF. The game builds the file's path from the name as UTF-8
    // first, which fails for some of them: the refusal is the same plain one.
    for (const std::string name :
         {"caf\xe9", "bad\xffname", "\xed\xa0\x80", "\xc0\xaf", "\xf4\x90\x80\x80"}) {
        save(name);
        EXPECT_THAT(s.output(), ElementsAre(kAsk, kSaveProblem + "a name must be valid UTF-8 text"))
            << name;
        try {
            write_new_file(s.saves, name, kNewGame);
            ADD_FAILURE() << "written";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "a name must be valid UTF-8 text");
        }
        EXPECT_THAT(names_on_disk(), IsEmpty());
    }
}

// The store's lock is a file no other game can open while one holds it.
HANDLE hold_the_stores_lock(const fs::path& directory) {
    return CreateFileW((directory / reserved_name(0, 1)).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                       nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE,
                       nullptr);
}

// Only another game's hold on the lock is waited for, and the player is told
// so in one line; a refusal that no wait ends fails at once.
TEST_F(WindowsStoreTest, TheStoresLockWaitsOnlyForAnotherGame) {
    fs::create_directories(s.saves);
    const HANDLE other_game = hold_the_stores_lock(s.saves);
    ASSERT_NE(other_game, INVALID_HANDLE_VALUE);
    int waits = 0;
    try {
        with_store_locked(
            s.saves, [] { ADD_FAILURE() << "the lock was taken twice"; }, [&] { ++waits; },
            std::chrono::milliseconds(200));
        ADD_FAILURE() << "no failure";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "another game has been saving for too long");
    }
    EXPECT_EQ(waits, 1);

    std::thread other_game_ends([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        CloseHandle(other_game);
    });
    save("game");
    other_game_ends.join();
    EXPECT_THAT(
        s.output(),
        ElementsAre(kAsk, "Another game is saving in this folder; waiting for it to finish...",
                    kSaved));

    // A folder under the lock's name refuses access for good, as a folder
    // the player may not write in does (which wine cannot make).
    fs::create_directory(s.saves / reserved_name(0, 1));
    const auto start = std::chrono::steady_clock::now();
    save("other");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_THAT(s.output(), ElementsAre(kAsk, kSaveProblem + "Access denied"));
}

TEST_F(WindowsStoreTest, TheFolderAndItsParentAreTakenNames) {
    s.console.add_input({".", "..", "new"});
    s.finish(store.save_game(*scene));
    EXPECT_EQ(s.output(), (Lines{kAsk, kTaken, kAsk, kTaken, kAsk, kSaved}));
}

// A crash between creating and moving a temporary leaves it under a reserved
// name: hidden from the listing and the count, and removed by the next save.
TEST_F(WindowsStoreTest, AStaleTemporaryIsHiddenAndGoesWithTheNextSave) {
    put(".saved-game-77-0.tmp", "half a ga");
    put("kept");
    EXPECT_THAT(walk_file_names(s.saves), ElementsAre("kept"));
    EXPECT_EQ(count_entries(s.saves), 1u);
    save("new");
    EXPECT_THAT(s.output(), ElementsAre(kAsk, kSaved));
    EXPECT_EQ(names_on_disk(), (std::vector<std::wstring>{L"kept", L"new"}));
    EXPECT_EQ(contents(s.saves / "new"), kNewGame);
}

TEST_F(WindowsStoreTest, ListsTopDownAndCountsEveryEntry) {
    for (const char* name : {"c", "a", "b"}) put(name);
    fs::create_directories(s.saves / "sub" / "inner");
    std::ofstream(s.saves / "sub" / "deep") << kNewGame;
    std::ofstream(s.saves / "sub" / "inner" / "deepest") << kNewGame;
    std::vector<std::string> expected;
    for (const auto& entry : fs::directory_iterator(s.saves)) {
        if (!entry.is_directory())
            expected.push_back(entry.path().filename().string());
    }
    expected.insert(expected.end(), {"deep", "deepest"});
    EXPECT_EQ(walk_file_names(s.saves), expected);
    EXPECT_EQ(count_entries(s.saves), 4u);
    EXPECT_THROW(count_entries(s.saves / "missing"), std::runtime_error);
    EXPECT_THAT(walk_file_names(s.saves / "missing"), IsEmpty());
}

TEST_F(WindowsStoreTest, OnlyASmallRegularFileIsRead) {
    put("game");
    EXPECT_EQ(read_saved_file(s.saves / "game"), kNewGame);
    put("huge", std::string(kMaxSavedGameSize + 1, ' '));
    put("largest", std::string(kMaxSavedGameSize, ' '));
    EXPECT_EQ(read_saved_file(s.saves / "largest").size(), kMaxSavedGameSize);
    fs::create_directory(s.saves / "folder");
    const std::vector<std::pair<std::string, std::string>> refused{
        {"huge", "the file is larger than 1 MiB"},
        {"folder", "Is a directory"},
        // A device name would open the device, wherever the path points.
        {"CON", "on Windows 'CON' is the name of a device"},
        {"nul.json", "on Windows 'nul.json' is the name of a device"},
    };
    for (const auto& [name, reason] : refused) {
        try {
            read_saved_file(s.saves / name);
            ADD_FAILURE() << name << " was read";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(e.what(), reason);
        }
    }
    EXPECT_THROW(read_saved_file(s.saves / "missing"), std::runtime_error);
}

TEST_F(WindowsStoreTest, RemovesAFileButNeverAFolder) {
    put("game");
    remove_file(s.saves / "game");
    EXPECT_FALSE(fs::exists(s.saves / "game"));
    fs::create_directory(s.saves / "folder");
    EXPECT_THROW(remove_file(s.saves / "folder"), std::runtime_error);
    EXPECT_TRUE(fs::is_directory(s.saves / "folder"));
    EXPECT_THROW(remove_file(s.saves / "missing"), std::runtime_error);
}

// Windows will not remove a read-only file: the delete dialogue says so and
// the game stays. A read-only folder is not tested: Windows gives the
// attribute no meaning on a folder (only its access rights stop writes), and
// wine keeps no access rights.
TEST_F(WindowsStoreTest, AReadOnlyGameIsNotRemoved) {
    const fs::path game = put("kept");
    ASSERT_TRUE(SetFileAttributesW(game.c_str(), FILE_ATTRIBUTE_READONLY));
    s.console.add_input({"1", "y"});
    s.finish(store.delete_game());
    EXPECT_THAT(s.output(),
                ElementsAre("1: kept", "99: Never mind", "Which game do you want to delete?",
                            "Are you sure you want to delete: \"kept\"? (y / n))",
                            StartsWith("Error trying to delete your game, sorry! Error is: "),
                            "Did you type a valid number?"));
    EXPECT_EQ(contents(game), kNewGame);
    SetFileAttributesW(game.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Names another system (Linux, WSL) or a \\?\ path can give a file, which
// the store refuses to open by name: left out of the listing and the count
// alike, so the two agree and every game listed can be loaded by number.
// Names with a lone surrogate are left out the same way, as they are no
// UTF-8 text, but wine cannot make such a file, so they are not tried here.
TEST_F(WindowsStoreTest, NamesTheStoreCannotOpenAreNeitherListedNorCounted) {
    put("kept");
    std::vector<std::wstring> odd;
    for (const wchar_t* name : {L"a.", L"b ", L"nul.json"}) {
        // \\?\ hands the name to the file system as it stands.
        odd.push_back(L"\\\\?\\" + fs::absolute(s.saves).wstring() + L"\\" + name);
        const HANDLE file = CreateFileW(odd.back().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE) << "cannot make a file for the test";
        CloseHandle(file);
    }
    EXPECT_THAT(walk_file_names(s.saves), ElementsAre("kept"));
    EXPECT_EQ(count_entries(s.saves), 1u);
    s.console.add_input({"1"});
    EXPECT_NE(s.finish(store.load_game(*scene)), nullptr);
    EXPECT_THAT(s.output(), ElementsAre("Saved games:", "------------", "1: kept", "99: Never mind",
                                        "Which game do you want to load?"));
    // Only a \\?\ path removes them again.
    for (const std::wstring& path : odd) DeleteFileW(path.c_str());
}

// A fresh USB stick: the root of a drive with nothing on it lists nothing,
// not even "." and "..", which is no error but no game. Wine makes no drive
// for DefineDosDeviceW (subst), so ctest gives wine one, an empty folder,
// and names it in THORNWALLOWTRAIL_EMPTY_DRIVE.
TEST_F(WindowsStoreTest, AnEmptyDriveRootHoldsNoGameAndTakesOne) {
    const char* drive = std::getenv("THORNWALLOWTRAIL_EMPTY_DRIVE");
    if (drive == nullptr)
        GTEST_SKIP() << "no empty drive given in THORNWALLOWTRAIL_EMPTY_DRIVE";
    // Not through std::filesystem, whose status of a drive root fails
    // under wine.
    const fs::path root = std::string(drive) + "\\";
    EXPECT_EQ(count_entries(root), 0u);
    FolderSaveDirectory stick(root);
    FileHelper on_the_stick(s.io, stick);
    s.console.add_input({"game"});
    s.finish(on_the_stick.save_game(*scene));
    EXPECT_THAT(s.output(), ElementsAre(kAsk, kSaved));
    EXPECT_EQ(read_saved_file(root / "game"), kNewGame);
    remove_file(root / "game");
}

// "Z:saves" is the folder saves in the current folder of drive Z.
TEST_F(WindowsStoreTest, ADriveRelativeSaveFolderIsMade) {
    TempDir folder;
    const fs::path before = fs::current_path();
    fs::current_path(folder.path());
    const std::wstring drive = folder.path().root_name().wstring();
    ASSERT_EQ(drive.size(), 2u) << "not on a drive";
    FolderSaveDirectory drive_relative(drive + L"saves");
    FileHelper relative(s.io, drive_relative);
    s.console.add_input({"game"});
    s.finish(relative.save_game(*scene));
    fs::current_path(before);
    EXPECT_THAT(s.output(), ElementsAre(kAsk, kSaved));
    EXPECT_EQ(contents(folder.path() / "saves" / "game"), kNewGame);
}

// Windows takes paths past 260 characters only from a program whose
// manifest says it is aware of them, and only where the system allows them.
// Wine takes them from every program, so this shows the store's file work
// makes and reads such a path, not that the manifest is needed.
TEST_F(WindowsStoreTest, ASaveFolderPast260CharactersWorks) {
    const fs::path deep = s.saves / std::string(120, 'd') / std::string(120, 'e');
    ASSERT_GT(fs::absolute(deep).wstring().size(), 260u);
    FolderSaveDirectory deep_folder(deep);
    FileHelper deep_store(s.io, deep_folder);
    s.console.add_input({"game", "1"});
    s.finish(deep_store.save_game(*scene));
    EXPECT_NE(s.finish(deep_store.load_game(*scene)), nullptr);
    EXPECT_THAT(s.output(), ElementsAre(kAsk, kSaved, "Saved games:", "------------", "1: game",
                                        "99: Never mind", "Which game do you want to load?"));
}

TEST_F(WindowsStoreTest, ASaveFolderThatIsAFileFailsAndChangesNothing) {
    fs::create_directories(s.saves.parent_path());
    std::ofstream(s.saves) << "not a folder";
    save("game");
    EXPECT_THAT(s.output(), ElementsAre(kAsk, StartsWith(kSaveProblem)));
    EXPECT_EQ(contents(s.saves), "not a folder");
}

}  // namespace
}  // namespace thornwallowtrail::test
