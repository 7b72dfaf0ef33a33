// Injects faults with dlsym, inotify, rlimits and POSIX file modes.
#include "saves/file_helper.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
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

// What a fresh game in the first scene saves. Tests compare it byte for byte, so member order and
// spacing matter, and there is no newline at the end.
const std::string kNewGame =
    R"({"score": 0, "score_elements": {}, "life": 10, "items": {}, "game_status": {}, )"
    R"("current_class": "InitialScene"})";
// Serves both as the expected output of a save and as the input of a load, so it must stay exactly
// what the store writes for this state.
const std::string kInTree =
    R"({"score": 2, "score_elements": {"take batteries out": true}, "life": 10, )"
    R"("items": {"radio": true, "batteries": false}, )"
    R"("game_status": {"radio_has_batteries": false}, "current_class": "InTree"})";

// The store adds the description of the error directly after these prefixes, so the trailing space
// belongs to the message.
const std::string kSaveProblem =
    "There was a problem saving your game, tell Orvo about it! Error is: ";
const std::string kLoadProblem = "Error trying to load your game, sorry! Error is: ";
const std::string kDeleteProblem = "Error trying to delete your game, sorry! Error is: ";

// What a directory holds, by bare name, sorted.
std::vector<std::string> names_in(const fs::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) {
        names.push_back(entry.path().filename().string());
    }
    // A directory iterator promises no order; sorting lets tests name the entries in a fixed one.
    // Entries of subdirectories are not visited.
    std::sort(names.begin(), names.end());
    return names;
}

// The listing of these names, as every dialogue prints it.
Lines listing(const std::vector<std::string>& names) {
    Lines lines;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Numbers start at 1 and follow the caller's order: {"a", "b"} gives "1: a", "2: b" and
        // the closing 99 line. No names give the 99 line alone.
        lines.push_back(std::to_string(i + 1) + ": " + names[i]);
    }
    lines.push_back("99: Never mind");
    return lines;
}

// The first list is taken by value, so it can be extended and returned without touching the
// caller's.
Lines joined(Lines first, const Lines& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// What inotify reports on a file or directory: "open", or "create NAME" and
// "delete NAME" for the entries of a directory.
class Watch {
public:
    // Non-blocking, so that events() can read until nothing is left; a blocking descriptor would
    // hang there once the queue was empty.
    Watch(const fs::path& path, std::uint32_t events)
        : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (fd_ < 0 || ::inotify_add_watch(fd_, path.c_str(), events) < 0)
            throw std::runtime_error("cannot watch " + path.string());
    }
    ~Watch() { ::close(fd_); }
    // The destructor closes the descriptor, so a copy would close it a second time.
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;

    // What happened since the last call, in order.
    std::vector<std::string> events() {
        std::vector<std::string> seen;
        // The kernel packs event records into the buffer, and they are read in place below, so the
        // buffer needs the alignment of such a record.
        alignas(inotify_event) char buffer[4096];
        ssize_t got = 0;
        // One read may return several events. The loop ends when read returns -1 because the queue
        // is empty.
        while ((got = ::read(fd_, buffer, sizeof buffer)) > 0) {
            for (char* at = buffer; at < buffer + got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                // Moves into or out of a directory come out as "other", so a rename shows up as an
                // unexpected event in tests that watch for moves.
                std::string what = event->mask & IN_OPEN     ? "open"
                                   : event->mask & IN_CREATE ? "create"
                                   : event->mask & IN_DELETE ? "delete"
                                                             : "other";
                // The name is present only for an entry of a watched directory. It is padded with
                // NUL bytes that len counts, so the string is built up to the first NUL.
                if (event->len > 0)
                    what += " " + std::string(event->name);
                seen.push_back(what);
                // Records vary in size: the step must include the padded name, or the next one
                // would be read from the wrong place.
                at += sizeof(inotify_event) + event->len;
            }
        }
        return seen;
    }

private:
    int fd_;
};

// Lets the process open only `more` (0 or 1) files beyond those it has open,
// until the end of the scope. Descriptors are handed out lowest first.
class OpenFileLimit {
public:
    explicit OpenFileLimit(int more) {
        ::getrlimit(RLIMIT_NOFILE, &saved_);
        // Opening and closing a file reveals the lowest free descriptor number, which is the next
        // one the process will be given.
        const int lowest_free = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        ::close(lowest_free);
        rlimit limited = saved_;
        // The limit is one above the highest number allowed. With 5 as the lowest free number and
        // more = 2, descriptors 5 and 6 can still be opened and the next open fails.
        limited.rlim_cur = static_cast<rlim_t>(lowest_free + more);
        // Only the soft limit is lowered. The hard limit keeps its value, so the destructor may
        // raise the soft one again without privileges.
        if (::setrlimit(RLIMIT_NOFILE, &limited) != 0)
            throw std::runtime_error("cannot limit open files");
    }
    ~OpenFileLimit() { ::setrlimit(RLIMIT_NOFILE, &saved_); }
    OpenFileLimit(const OpenFileLimit&) = delete;
    OpenFileLimit& operator=(const OpenFileLimit&) = delete;

private:
    rlimit saved_{};
};

// The undefined-behaviour sanitizer checks the type of an object the first
// time a virtual function is called on it, through a pipe of its own: under a
// tight limit on open files that check fails, not the code under test.
bool type_checks_need_descriptors() {
    // The lookup covers the symbols loaded into the running program, so it finds the handler only
    // where the sanitizer's runtime is present.
    return ::dlsym(RTLD_DEFAULT, "__ubsan_handle_dynamic_type_cache_miss") != nullptr;
}

class FileHelperTest : public ::testing::Test {
protected:
    // A file below the save directory, with any missing directory on its way.
    void put(const fs::path& relative, const std::string& text = kNewGame) {
        // The parent is created rather than the path itself, so put("sub/deep") makes the save
        // directory and sub, then the file.
        fs::create_directories((s.saves / relative).parent_path());
        // The stream is a temporary, closed at the end of this statement, so the text can be read
        // back as soon as put returns. An existing file is replaced.
        std::ofstream(s.saves / relative, std::ios::binary) << text;
    }
    // The parent of the save directory. Several tests look here to prove that a save leaves
    // nothing beside the save directory.
    fs::path lib() const { return s.saves.parent_path(); }
    void answer(Lines lines) { s.console.add_input(std::move(lines)); }

    // Comes first because the store and the scene below are built from it; members are destroyed
    // in reverse, so it also outlives them.
    FolderSession s;
    FileHelper store{s.io, s.directory};
    std::unique_ptr<BaseScene> scene = s.make<InitialScene>();
};

// Listing

TEST_F(FileHelperTest, ListsFilesTopDownInTheOrderTheFileSystemGives) {
    // Created out of alphabetical order, so that a store that sorted its listing could be told
    // apart wherever the file system does not sort.
    for (const char* name : {"c", "a", "b"}) put(name);
    put("sub/deep");
    put("sub/inner/deepest");
    // A link to a directory is neither listed nor followed; a link to a file is a file.
    fs::create_directory_symlink(s.saves / "sub", s.saves / "sublink");
    // Unlike the directory link above, this one has to be listed.
    fs::create_symlink(s.saves / "a", s.saves / "alink");
    std::vector<std::string> expected;
    for (const auto& entry : fs::directory_iterator(s.saves)) {
        // is_directory() follows links, so it drops sublink as well as sub but keeps alink.
        if (!entry.is_directory())
            expected.push_back(entry.path().filename().string());
    }
    // Files of the top directory come before those of sub, and those before the ones in sub/inner.
    // With one file in each nested directory their order is certain.
    expected.insert(expected.end(), {"deep", "deepest"});

    const std::map<int, std::string> files = store.list_files();

    EXPECT_EQ(s.output(), listing(expected));
    std::vector<std::string> numbered;
    // A map iterates by ascending key, so this checks that the numbers run 1, 2, 3 without gaps
    // and lead to the same names as the printed list.
    for (const auto& [number, name] : files) {
        EXPECT_EQ(number, static_cast<int>(numbered.size()) + 1);
        numbered.push_back(name);
    }
    EXPECT_EQ(numbered, expected);
}

TEST_F(FileHelperTest, AMissingSaveDirectoryListsNothing) {
    EXPECT_THAT(store.list_files(), IsEmpty());
    EXPECT_THAT(s.output(), ElementsAre("99: Never mind"));
    // Listing must not create the save directory or its parent as a side effect.
    EXPECT_FALSE(fs::exists(lib()));
}

// Saving

TEST_F(FileHelperTest, FirstSaveCreatesTheDirectoriesAndWritesTheExactLine) {
    answer({"my game"});
    s.finish(store.save_game(*scene));
    EXPECT_THAT(s.output(), ElementsAre("Enter the name of your game to save:",
                                        "Your game was saved succesfully"));
    EXPECT_EQ(contents(s.saves / "my game"), kNewGame);
    // Saving also writes the scene's name into the shared state, not only into the file.
    EXPECT_EQ(s.state->current_class, "InitialScene");
    // Nothing else is left behind.
    EXPECT_THAT(names_in(lib()), ElementsAre("saved_games"));
    EXPECT_THAT(names_in(s.saves), ElementsAre("my game"));
}

TEST_F(FileHelperTest, SavingInASecondSceneKeepsCurrentClassInItsPlace) {
    answer({"first", "second"});
    s.finish(store.save_game(*scene));
    // Changes the shared state between the saves, so the second file must show the new value while
    // the first stays as it was written.
    s.state->game_status.set("giant_humour", std::int64_t{1});
    auto tree = s.make<InTree>();
    s.finish(store.save_game(*tree));
    EXPECT_EQ(contents(s.saves / "first"), kNewGame);
    EXPECT_EQ(contents(s.saves / "second"),
              R"({"score": 0, "score_elements": {}, "life": 10, "items": {}, )"
              R"("game_status": {"giant_humour": 1}, "current_class": "InTree"})");
}

TEST_F(FileHelperTest, ATakenNameAsksAgainUntilOneIsFree) {
    put("old", "untouched");
    put("sub/nested");
    // The target does not exist, so a check that follows links would call this name free.
    fs::create_symlink(s.saves / "nowhere", s.saves / "broken link");
    // A reserved name is kept for the store's temporary files.
    answer({"", "old", ".", "..", "sub", "broken link", ".saved-game-1-0.tmp", "Old"});
    // The first seven answers are refused, each followed by the same question; the eighth, "Old",
    // differs from "old" in case and is accepted. This needs a file system that tells case apart.
    s.finish(store.save_game(*scene));
    const std::string ask = "Enter the name of your game to save:";
    const std::string taken = "That name already exists - please choose another name";
    EXPECT_EQ(s.output(), (Lines{ask, taken, ask, taken, ask, taken, ask, taken, ask, taken, ask,
                                 taken, ask, taken, ask, "Your game was saved succesfully"}));
    // A save that wrote through the broken link would have created its target.
    EXPECT_FALSE(fs::exists(s.saves / "nowhere"));
    EXPECT_EQ(contents(s.saves / "old"), "untouched");
    EXPECT_EQ(contents(s.saves / "Old"), kNewGame);
}

TEST_F(FileHelperTest, NineEntriesTakeATenthGame) {
    for (int i = 1; i <= 8; ++i) put("game" + std::to_string(i));
    // A folder counts towards the ten entries although it is not listed: eight games and one
    // folder make nine, which leaves room for one more.
    fs::create_directories(s.saves / "a folder");
    answer({"tenth"});
    s.finish(store.save_game(*scene));
    EXPECT_THAT(s.output(), ElementsAre("Enter the name of your game to save:",
                                        "Your game was saved succesfully"));
    EXPECT_TRUE(fs::exists(s.saves / "tenth"));
}

TEST_F(FileHelperTest, TenEntriesRunTheDeleteDialogueAndSaveNothing) {
    // Nine games and the folder make ten entries, so the store is full even though only nine can
    // be picked for deletion.
    for (int i = 1; i <= 9; ++i) put("game" + std::to_string(i));
    fs::create_directories(s.saves / "a folder");
    std::vector<std::string> listed;
    // The dialogue numbers files in directory order, so the name behind number 1 has to be found
    // the same way rather than assumed to be game1.
    for (const auto& entry : fs::directory_iterator(s.saves)) {
        if (entry.is_regular_file())
            listed.push_back(entry.path().filename().string());
    }
    // The name is still asked for first. The other two answers go to the delete dialogue that
    // follows, and the new game is not saved afterwards.
    answer({"eleventh", "1", "y"});
    s.finish(store.save_game(*scene));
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
    // The last name needs its length given: built from the literal alone it would end at the NUL
    // and become the valid name "a".
    for (const std::string& name : {std::string("../escape"), std::string("a/b"),
                                    std::string("a\\b"), std::string("a\0b", 3)}) {
        s.console.forget();
        answer({name});
        s.finish(store.save_game(*scene));
        EXPECT_THAT(s.output(),
                    ElementsAre("Enter the name of your game to save:",
                                kSaveProblem + "a name cannot contain / or \\ or a NUL byte"));
    }
    // Checked before anything is created.
    EXPECT_THAT(names_in(s.root.path()), IsEmpty());
}

TEST_F(FileHelperTest, ASaveDirectoryThatIsAFileFailsAndTheGameGoesOn) {
    fs::create_directories(lib());
    // Puts a plain file where the directory should be, so the store cannot create or open it as
    // one.
    std::ofstream(s.saves) << "not a folder";
    scene->same_scene = true;
    // The command after the failed save is answered as usual, which shows that the error ends the
    // dialogue and not the game.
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
    // Reading and entering the directory still work, so the name can be checked; creating an entry
    // in it is what fails.
    fs::permissions(s.saves, fs::perms::owner_read | fs::perms::owner_exec);
    answer({"new"});
    s.finish(store.save_game(*scene));
    EXPECT_THAT(s.output(), ElementsAre("Enter the name of your game to save:",
                                        kSaveProblem + "Permission denied"));
    // Write permission comes back so that the directory can be cleaned up after the test.
    fs::permissions(s.saves, fs::perms::owner_all);
    EXPECT_THAT(names_in(s.saves), ElementsAre("old"));
    EXPECT_EQ(contents(s.saves / "old"), "untouched");
    EXPECT_THAT(names_in(lib()), ElementsAre("saved_games"));
}

// A save directory on another file system than lib/, as a link to /dev/shm:
// both ways of writing a game keep to the save directory's file system.
TEST_F(FileHelperTest, ASaveDirectoryOnAnotherFileSystemTakesGames) {
    const fs::path shm = "/dev/shm";
    if (!fs::is_directory(shm))
        GTEST_SKIP() << "no /dev/shm";
    // The process id keeps test runs that happen at the same time out of each other's directory.
    const fs::path other = shm / ("saves-" + std::to_string(::getpid()));
    fs::create_directories(other);
    fs::create_directories(lib());
    fs::create_directory_symlink(other, s.saves);
    struct stat lib_info {
    }, other_info{};
    ::stat(lib().c_str(), &lib_info);
    ::stat(other.c_str(), &other_info);
    // Equal device numbers mean one file system, where the test would prove nothing. The directory
    // lies outside the session's root, so it has to be removed before skipping.
    if (lib_info.st_dev == other_info.st_dev) {
        fs::remove_all(other);
        GTEST_SKIP() << "/dev/shm is on the same file system";
    }
    answer({"new"});
    s.finish(store.save_game(*scene));
    // Results are gathered first and checked after the directory is gone, so a failed expectation
    // leaves nothing behind in shared memory.
    const Lines output = s.output();
    std::string through_temporary_error;
    // The error is kept as text rather than let through, as an exception here would bypass the
    // removal below.
    try {
        write_through_temporary(s.saves, "fallback", "{}");
    } catch (const std::runtime_error& e) {
        through_temporary_error = e.what();
    }
    const std::vector<std::string> saved = names_in(other);
    const std::string fallback = contents(other / "fallback");
    fs::remove_all(other);

    EXPECT_THAT(output, ElementsAre("Enter the name of your game to save:",
                                    "Your game was saved succesfully"));
    EXPECT_EQ(through_temporary_error, "");
    EXPECT_THAT(saved, ElementsAre("fallback", "new"));
    EXPECT_EQ(fallback, "{}");
    EXPECT_THAT(names_in(lib()), ElementsAre("saved_games"));
}

// Where the file system has no unnamed files, the game goes to a temporary
// under a reserved name in the save directory itself, then gets its name; a
// temporary left by a crash goes first. Nothing is made in lib/.
TEST_F(FileHelperTest, TheFallbackKeepsItsTemporaryInTheSaveDirectory) {
    put("kept", "untouched");
    put(".saved-game-123-0.tmp", "left by a crash");
    // The name holds the process id and a number. Both calls below use number 0, as the first
    // one's temporary is already gone by the second.
    const std::string temporary = ".saved-game-" + std::to_string(::getpid()) + "-0.tmp";
    // Moves are watched as well: a game renamed into place would be reported as "other" and not as
    // the "create" expected below.
    Watch in_saves(s.saves, IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO);
    Watch in_lib(lib(), IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO);

    write_through_temporary(s.saves, "new", kNewGame);
    // The order matters: the leftover goes first, the temporary is filled, the game's name appears
    // as a new entry, and only then does the temporary's name go.
    EXPECT_THAT(in_saves.events(),
                ElementsAre("delete .saved-game-123-0.tmp", "create " + temporary, "create new",
                            "delete " + temporary));
    EXPECT_EQ(contents(s.saves / "new"), kNewGame);

    // A taken name fails, and the temporary still goes.
    EXPECT_THROW(write_through_temporary(s.saves, "kept", kNewGame), std::runtime_error);
    // No event for "kept" appears, so the existing game was neither replaced nor removed for a
    // moment.
    EXPECT_THAT(in_saves.events(), ElementsAre("create " + temporary, "delete " + temporary));
    EXPECT_EQ(contents(s.saves / "kept"), "untouched");

    EXPECT_THAT(in_lib.events(), IsEmpty());
    EXPECT_THAT(names_in(s.saves), ElementsAre("kept", "new"));
}

// A temporary whose lock another game holds is being written: only one that
// no running game owns goes.
TEST_F(FileHelperTest, TheFallbackRemovesOnlyTemporariesThatNoRunningGameOwns) {
    put(".saved-game-123-0.tmp", "being written");
    put(".saved-game-124-0.tmp", "left by a crash");
    // A flock lock belongs to the open file, not the process, so this descriptor conflicts with
    // one the store opens itself. That lets a single process play both games.
    const int owner = ::open((s.saves / ".saved-game-123-0.tmp").c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(owner, LOCK_EX), 0);
    write_through_temporary(s.saves, "new", kNewGame);
    EXPECT_THAT(names_in(s.saves), ElementsAre(".saved-game-123-0.tmp", "new"));
    ::close(owner);
    // Closing the descriptor released the lock, so the same file now counts as left over and this
    // save removes it.
    write_through_temporary(s.saves, "newer", kNewGame);
    EXPECT_THAT(names_in(s.saves), ElementsAre("new", "newer"));
}

// Games that save at once, each in a process of its own, never fail one
// another through the temporaries.
TEST_F(FileHelperTest, GamesSavingAtOnceThroughTheFallbackNeverFailEachOther) {
    // Made before the forks, so the children compete over the temporaries and not over creating
    // the directory.
    make_directory(s.saves);
    constexpr int kGames = 3;
    constexpr int kSaves = 40;
    std::vector<pid_t> games;
    for (int game = 0; game < kGames; ++game) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The child reports through its exit status and leaves with _exit, which skips the
            // parent's cleanup and test reporting that it would otherwise run a second time.
            int failures = 0;
            for (int i = 0; i < kSaves; ++i) {
                try {
                    write_through_temporary(
                        s.saves, "game " + std::to_string(game) + "-" + std::to_string(i), "{}");
                } catch (const std::exception&) {
                    ++failures;
                }
            }
            ::_exit(failures == 0 ? 0 : 1);
        }
        games.push_back(pid);
    }
    for (const pid_t pid : games) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // Checking WIFEXITED first keeps a child killed by a signal from passing as a success.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a game failed to save";
    }
    // Three games with 40 saves each give 120 names. A temporary left behind or a lost game would
    // change the number.
    EXPECT_EQ(names_in(s.saves).size(), static_cast<std::size_t>(kGames * kSaves));
}

// Another game holding the store's lock is waited for, but not forever.
TEST_F(FileHelperTest, TheStoresLockIsWaitedForWithinItsTime) {
    make_directory(s.saves);
    // The lock is taken on the directory itself, so opening it separately is enough to stand in
    // for another game.
    const int other_game = ::open(s.saves.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_EQ(::flock(other_game, LOCK_EX), 0);
    bool ran = false;
    int waits = 0;
    const auto start = std::chrono::steady_clock::now();
    try {
        // Takes the work, a callback for the wait and a time limit. The lock is never released
        // during this call, so it has to give up after 200 ms without running the work.
        with_store_locked(
            s.saves, [&] { ran = true; }, [&] { ++waits; }, std::chrono::milliseconds(200));
        // Reached only when the call returns normally, which would mean that the lock did not keep
        // others out.
        ADD_FAILURE() << "the lock was taken twice";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "another game has been saving for too long");
    }
    EXPECT_FALSE(ran);
    EXPECT_EQ(waits, 1) << "the wait is told once";
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));

    // Closing the descriptor from another thread frees the lock about 100 ms after the next call
    // starts to wait.
    std::thread other_game_ends([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ::close(other_game);
    });
    // Without a limit given, the default wait must outlast those 100 ms.
    with_store_locked(s.saves, [&] { ran = true; });
    // Joined before the check, as a std::thread destroyed while joinable ends the program.
    other_game_ends.join();
    EXPECT_TRUE(ran);
}

// Only the temporaries' own names are hidden: other dot files are games
// like any other.
TEST_F(FileHelperTest, ReservedNamesAreNeitherListedNorCounted) {
    for (int i = 1; i <= 6; ++i) put("game" + std::to_string(i));
    // Near misses of the reserved form: no such prefix, no numbers, one number, a letter in place
    // of the second number, and no leading dot. They all count as games.
    for (const char* name : {".notes", ".saved-game-.tmp", ".saved-game-1.tmp",
                             ".saved-game-1-x.tmp", "saved-game-1-0.tmp"}) {
        put(name);
    }
    put(".saved-game-1-0.tmp");
    put(".saved-game-4242-17.tmp");
    // Reserved names are hidden in subdirectories too, so sub adds an entry to the count but
    // nothing to the listing.
    put("sub/.saved-game-7-7.tmp");
    std::vector<std::string> expected;
    for (const auto& entry : fs::directory_iterator(s.saves)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_directory() && name != ".saved-game-1-0.tmp" &&
            name != ".saved-game-4242-17.tmp") {
            expected.push_back(name);
        }
    }
    // Six numbered games and five near misses. Guards the loop above, which would otherwise pass
    // with a wrong expectation.
    EXPECT_EQ(expected.size(), 11u);

    store.list_files();
    EXPECT_EQ(s.output(), listing(expected));
    // The eleven files and the folder sub; the two temporaries at the top are left out.
    EXPECT_EQ(count_entries(s.saves), 12u);
}

// The tenth entry is still free when a temporary sits beside nine.
TEST_F(FileHelperTest, AStaleTemporaryDoesNotFillTheStore) {
    for (int i = 1; i <= 9; ++i) put("game" + std::to_string(i));
    // Ten names are now in the directory, but only nine count, so the save must not turn into the
    // delete dialogue.
    put(".saved-game-1-0.tmp");
    answer({"tenth"});
    s.finish(store.save_game(*scene));
    EXPECT_THAT(s.output(), ElementsAre("Enter the name of your game to save:",
                                        "Your game was saved succesfully"));
    EXPECT_EQ(contents(s.saves / "tenth"), kNewGame);
}

// A new name is reported saved only once its directory is synced. Here the
// directory cannot even be opened for that, for want of a free descriptor
// (one holds the store's lock, one the new file): the game has its name, but
// the player is not told it is safe.
TEST_F(FileHelperTest, ASaveWhoseDirectoryCannotBeSyncedTakesTheErrorPath) {
    if (type_checks_need_descriptors())
        GTEST_SKIP() << "the sanitizer needs descriptors the limit takes away";
    // Created in advance, so that under the limit the save does not also have to make directories.
    make_directory(s.saves);
    answer({"new"});
    {
        // The scope ends before the checks, because reading the file back needs a descriptor of
        // its own.
        OpenFileLimit two_more(2);
        s.finish(store.save_game(*scene));
    }
    EXPECT_THAT(s.output(), ElementsAre("Enter the name of your game to save:",
                                        kSaveProblem + "Too many open files"));
    // The error concerns the sync alone: the file is complete under its name although the player
    // was told of a problem.
    EXPECT_EQ(contents(s.saves / "new"), kNewGame);
}

// The same for a removed game: it is gone, but that is not on disk yet.
TEST_F(FileHelperTest, ARemovalWhoseDirectoryCannotBeSyncedFails) {
    if (type_checks_need_descriptors())
        GTEST_SKIP() << "the sanitizer needs descriptors the limit takes away";
    put("doomed");
    std::string error;
    {
        // Removing a name takes no descriptor, but opening its directory to sync it does, so the
        // removal succeeds and the step after it fails.
        OpenFileLimit none(0);
        try {
            remove_file(s.saves / "doomed");
        } catch (const std::runtime_error& e) {
            error = e.what();
        }
    }
    EXPECT_EQ(error, "Too many open files");
    EXPECT_FALSE(fs::exists(s.saves / "doomed"));
}

// The store works for whatever directory it is given, as a player may name
// one: absolute or relative, with or without a trailing separator, made
// with its parents by the first save.
TEST_F(FileHelperTest, AnySpellingOfTheSaveDirectoryWorks) {
    const fs::path directory = s.root.path() / "a" / "b" / "saves";
    // Relative to the current directory, so it leads to the same place as the absolute path and
    // both can be checked through directory.
    const fs::path relative = fs::relative(directory, fs::current_path());
    ASSERT_TRUE(relative.is_relative());
    // Appending an empty path adds a trailing separator, which gives four spellings of one
    // directory.
    for (const fs::path& spelling : {directory, directory / "", relative, relative / ""}) {
        SCOPED_TRACE(spelling.string());
        // Removes the parents too, so each spelling has to create the whole chain again.
        fs::remove_all(s.root.path() / "a");
        s.console.forget();
        FolderSaveDirectory folder(spelling);
        FileHelper elsewhere(s.io, folder);
        // Feeds three dialogues in turn: the name for the save, 1 for the load, then 1 and y for
        // the deletion.
        answer({"game", "1", "1", "y"});
        s.finish(elsewhere.save_game(*scene));
        EXPECT_EQ(contents(directory / "game"), kNewGame);
        EXPECT_NE(s.finish(elsewhere.load_game(*scene)), nullptr);
        s.finish(elsewhere.delete_game());
        EXPECT_EQ(s.output().back(), "Your game was deleted succesfully");
        EXPECT_THAT(names_in(directory), IsEmpty());

        // The fallback is called directly here, since the dialogue may save by the other way and
        // leave it untested.
        write_through_temporary(spelling, "fallback", "{}");
        EXPECT_THAT(names_in(directory), ElementsAre("fallback"));
    }
}

TEST_F(FileHelperTest, EndOfInputIsNotSwallowedByTheDialogues) {
    EXPECT_THROW(s.finish(store.save_game(*scene)), EndOfInput);
    EXPECT_THROW(s.finish(store.load_game(*scene)), EndOfInput);
    put("game");
    // Picks the game but leaves the confirmation without an answer; running out of input there
    // must not count as a yes.
    answer({"1"});
    EXPECT_THROW(s.finish(store.delete_game()), EndOfInput);
    EXPECT_TRUE(fs::exists(s.saves / "game"));
}

// Loading

TEST_F(FileHelperTest, ASavedGameLoadsOnANewRecordAndSavesAgainByteForByte) {
    // Set in the order in which kInTree lists the members, as the file keeps the order of
    // insertion.
    s.state->score = 2;
    s.state->score_elements.set("take batteries out", true);
    s.state->items.set("radio", true);
    s.state->items.set("batteries", false);
    s.state->game_status.set("radio_has_batteries", false);
    auto tree = s.make<InTree>();
    answer({"tree"});
    s.finish(store.save_game(*tree));
    EXPECT_EQ(contents(s.saves / "tree"), kInTree);

    s.console.forget();
    answer({"1"});
    NextScene loaded = s.finish(store.load_game(*scene));
    EXPECT_THAT(s.output(), ElementsAre("Saved games:", "------------", "1: tree", "99: Never mind",
                                        "Which game do you want to load?"));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->class_name(), "InTree");
    // The pointers must differ while the values agree: loading builds a record of its own instead
    // of writing into the running game's.
    EXPECT_NE(loaded->shared_state(), s.state);
    EXPECT_EQ(loaded->current_state(), *s.state);

    answer({"again"});
    s.finish(store.save_game(*loaded));
    EXPECT_EQ(contents(s.saves / "again"), kInTree);
}

TEST_F(FileHelperTest, AHandMadeRecordKeepsItsOrderAndUnknownMembersWhenSavedAgain) {
    // Members stand in another order than the store's own, "note" is unknown to it, and the item
    // names hold raw UTF-8 of two and four bytes.
    put("hand made",
        "{\n  \"current_class\": \"InitialScene\", \"note\": {\"by\": \"Zo\\u00eb\", "
        "\"n\": [1, 2.5e3, null]},\n  \"items\": {\"cl\xc3\xa9\": true, \"\xf0\x9f\x97\x9d\": "
        "false},\n  \"life\": 4, \"score\": 1, \"game_status\": {\"giant_humour\": 2},\n"
        "  \"score_elements\": {\"climb\": true}\n}\n");
    answer({"1", "again"});
    NextScene loaded = s.finish(store.load_game(*scene));
    ASSERT_NE(loaded, nullptr);
    s.finish(store.save_game(*loaded));
    EXPECT_EQ(
        contents(s.saves / "again"),
        R"({"current_class": "InitialScene", "note": {"by": "Zo\u00eb", "n": [1, 2.5e3, null]}, )"
        R"("items": {"cl\u00e9": true, "\ud83d\udddd": false}, "life": 4, "score": 1, )"
        R"("game_status": {"giant_humour": 2}, "score_elements": {"climb": true}})");
}

TEST_F(FileHelperTest, ALoadResumesInTheSavedSceneAndDescribesIt) {
    put("up a tree", kInTree);
    scene->same_scene = true;
    s.play(scene, {"load game", "1"});
    EXPECT_THAT(s.output(),
                ElementsAre("Saved games:", "------------", "1: up a tree", "99: Never mind",
                            "Which game do you want to load?", "Your plane is just out of reach"));
    // play has replaced the scene it was given with the loaded one, so the variable now holds
    // another class.
    EXPECT_EQ(scene->class_name(), "InTree");
    EXPECT_EQ(scene->current_state().score, 2);
}

TEST_F(FileHelperTest, NinetyNineAlwaysMeansNeverMind) {
    // Makes a game that really is number 99, to show that the way out wins over it.
    for (int i = 1; i <= 99; ++i) put("sub/game" + std::to_string(i));
    // Blanks around the number and a plus sign are accepted.
    for (const std::string line : {"99", " +99\t"}) {
        s.console.forget();
        answer({line});
        EXPECT_EQ(s.finish(store.load_game(*scene)), nullptr);
        // The question being the last line shows that neither an error nor a confirmation
        // followed.
        EXPECT_EQ(s.output().back(), "Which game do you want to load?");
        s.console.forget();
        answer({line});
        s.finish(store.delete_game());
        EXPECT_EQ(s.output().back(), "Which game do you want to delete?");
    }
    EXPECT_EQ(names_in(s.saves / "sub").size(), 99u);
}

TEST_F(FileHelperTest, AnAnswerThatNamesNoGameTakesEachDialoguesErrorPath) {
    put("only");
    // The sign and the digits must form one word. 4294967297 is 2^32 + 1: cut to 32 bits it would
    // become 1 and pick the game. The last value does not fit in 64 bits and has its own message.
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
    const GameState before = *s.state;
    for (const auto& c : cases) {
        s.console.forget();
        answer({c.line});
        EXPECT_EQ(s.finish(store.load_game(*scene)), nullptr);
        EXPECT_THAT(s.output(),
                    ElementsAre("Saved games:", "------------", "1: only", "99: Never mind",
                                "Which game do you want to load?", kLoadProblem + c.description,
                                "Did you enter a valid number?"));
        // The same answer goes to the delete dialogue, which prints no heading and closes with
        // "type" instead of "enter".
        s.console.forget();
        answer({c.line});
        s.finish(store.delete_game());
        EXPECT_THAT(s.output(),
                    ElementsAre("1: only", "99: Never mind", "Which game do you want to delete?",
                                kDeleteProblem + c.description, "Did you type a valid number?"));
    }
    // None of the failed loads may leave a trace in the running game's state.
    EXPECT_EQ(*s.state, before);
    EXPECT_TRUE(fs::exists(s.saves / "only"));
}

TEST_F(FileHelperTest, AFileThatHoldsNoGameTakesTheLoadErrorPath) {
    // Byte positions count from 1: the brace after the comma in the second case is the 13th byte.
    // The last text is one byte over the limit, and its message shows that size is reported before
    // the content is judged.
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
        // Each case overwrites the same file, so the listing stays the same throughout.
        put("bad", c.text);
        s.console.forget();
        answer({"1"});
        EXPECT_EQ(s.finish(store.load_game(*scene)), nullptr);
        EXPECT_THAT(s.output(),
                    ElementsAre("Saved games:", "------------", "1: bad", "99: Never mind",
                                "Which game do you want to load?", kLoadProblem + c.description,
                                "Did you enter a valid number?"));
    }
    EXPECT_EQ(*s.state, before);
}

// Opening a device or a pipe can act on it, so a listed name that is one, or
// a link to one, is refused before it is opened; a link to a game loads.
TEST_F(FileHelperTest, APipeOrADeviceIsRefusedWithoutBeingOpened) {
    const struct {
        std::string what;
        fs::path target;
        bool linked;
    } cases[] = {
        {"a pipe", s.saves / "game", false},
        {"a link to a pipe", s.root.path() / "pipe", true},
        {"a link to a device", s.root.path() / "device", true},
    };
    // Each case starts from an empty save directory, so "game" is its only entry and number 1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(s.saves);
        fs::create_directories(s.saves);
        if (c.target.filename() == "device") {
            // The same device as /dev/null, but a node no other program opens.
            if (::mknod(c.target.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
                std::cout << "no device node can be made here: case skipped\n";
                // Making a device node usually needs privileges, so this case is left out where
                // they are lacking and the rest of the test goes on.
                continue;
            }
        } else {
            ASSERT_EQ(::mkfifo(c.target.c_str(), 0666), 0);
        }
        if (c.linked)
            fs::create_symlink(c.target, s.saves / "game");
        // The watch is on the target and starts before the load, so it also catches an open made
        // through the link.
        Watch opens(c.target, IN_OPEN);
        s.console.forget();
        answer({"1"});

        EXPECT_EQ(s.finish(store.load_game(*scene)), nullptr);
        EXPECT_THAT(s.output(), ElementsAre("Saved games:", "------------", "1: game",
                                            "99: Never mind", "Which game do you want to load?",
                                            kLoadProblem + "not a regular file",
                                            "Did you enter a valid number?"));
        EXPECT_THAT(opens.events(), IsEmpty());
        // The watch does see an open.
        const int fd = ::open(c.target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        // O_NONBLOCK matters for the pipes: a plain open for reading would wait for a writer that
        // never comes.
        ASSERT_GE(fd, 0);
        ::close(fd);
        EXPECT_THAT(opens.events(), ElementsAre("open"));
        fs::remove(c.target);
    }

    put("sub/game", kInTree);
    // Clears the link that the last case may have left. If that case was skipped there is nothing
    // to remove, which is no error.
    fs::remove(s.saves / "game");
    fs::create_symlink(s.saves / "sub" / "game", s.saves / "game");
    s.console.forget();
    // The link in the top directory is listed before the file in sub, so 1 loads through the link.
    answer({"1"});
    NextScene loaded = s.finish(store.load_game(*scene));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->class_name(), "InTree");
}

TEST_F(FileHelperTest, AGameListedFromASubdirectoryIsLookedForInTheSaveDirectory) {
    // The listing shows only the bare name "elsewhere", and that name is then looked up directly
    // in the save directory, where it does not exist.
    put("sub/elsewhere");
    answer({"1", "1", "y"});
    EXPECT_EQ(s.finish(store.load_game(*scene)), nullptr);
    EXPECT_EQ(s.output().back(), "Did you enter a valid number?");
    // The error is the line before the closing question.
    EXPECT_EQ(s.output().end()[-2], kLoadProblem + "No such file or directory");
    s.finish(store.delete_game());
    EXPECT_EQ(s.output().back(), "Did you type a valid number?");
    EXPECT_EQ(s.output().end()[-2], kDeleteProblem + "No such file or directory");
    EXPECT_TRUE(fs::exists(s.saves / "sub" / "elsewhere"));
}

// Deleting

TEST_F(FileHelperTest, OnlyYOrCapitalYDeletes) {
    const struct {
        std::string answer;
        bool deleted;
    } cases[] = {{"y", true},  {"Y", true}, {"yes", false},
                 {"n", false}, {"", false}, {" y", false}};
    for (const auto& c : cases) {
        // Puts the file back after a case that deleted it.
        put("doomed");
        s.console.forget();
        answer({"1", c.answer});
        s.finish(store.delete_game());
        Lines expected{"1: doomed", "99: Never mind", "Which game do you want to delete?",
                       "Are you sure you want to delete: \"doomed\"? (y / n))"};
        if (c.deleted)
            expected.push_back("Your game was deleted succesfully");
        EXPECT_EQ(s.output(), expected) << c.answer;
        EXPECT_EQ(fs::exists(s.saves / "doomed"), !c.deleted) << c.answer;
    }
}

TEST_F(FileHelperTest, DeleteNeverRemovesADirectory) {
    fs::create_directories(s.saves / "same name");
    // The listed name comes from sub, but in the save directory the same name is an empty folder.
    // A removal that also takes empty directories, as std::filesystem::remove does, would delete
    // it.
    put("sub/same name");
    answer({"1", "y"});
    s.finish(store.delete_game());
    EXPECT_THAT(s.output(),
                ElementsAre("1: same name", "99: Never mind", "Which game do you want to delete?",
                            "Are you sure you want to delete: \"same name\"? (y / n))",
                            kDeleteProblem + "Is a directory", "Did you type a valid number?"));
    EXPECT_TRUE(fs::is_directory(s.saves / "same name"));
}

}  // namespace
}  // namespace thornwallowtrail::test
