// The terminal's kept moment, on a real file system.
#include "terminal/moment_file.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "support/session.h"
#include "support/written_apart.h"

namespace thornwallowtrail::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using Outcome = Claim::Outcome;

Moment moment(std::uint64_t seed, std::size_t padding = 0) {
    GameState record = new_record();
    if (padding > 0) {
        record.member_order.push_back("padding");
        record.unknown_members =
            OrderedMap<std::string>({{"padding", "\"" + std::string(padding, 'x') + "\""}});
    }
    Moment moment;
    moment.record = std::make_shared<const GameState>(std::move(record));
    moment.scene = "InitialScene";
    moment.seed = seed;
    return moment;
}

// Only a lock actually held keeps the moment; one that cannot be taken is
// told apart from one another game holds.
TEST(MomentFile, OnlyALockHeldKeepsTheMoments) {
    const struct {
        std::string name;
        std::function<void(const fs::path&)> make;
        std::string reason;
    } cases[] = {
        {"a folder", [](const fs::path& p) { fs::create_directory(p); },
         "cannot be opened: Is a directory"},
        {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         "is not a regular file"},
        {"a dangling link", [](const fs::path& p) { fs::create_symlink("nowhere", p); },
         "cannot be opened: Too many levels of symbolic links"},
    };
    for (const auto& c : cases) {
        TempDir folder;
        c.make(folder.path() / "place.lock");
        MomentFile store(folder.path() / "place");
        const Claim claim = store.claim();
        EXPECT_EQ(claim.outcome, Outcome::unavailable) << c.name;
        EXPECT_EQ(claim.reason, "'" + (folder.path() / "place.lock").string() + "' " + c.reason)
            << c.name;
    }
    TempDir folder;
    MomentFile first(folder.path() / "place");
    MomentFile second(folder.path() / "place");
    EXPECT_EQ(first.claim().outcome, Outcome::held);
    EXPECT_EQ(second.claim().outcome, Outcome::held_elsewhere);
}

// A state folder removed under a running game lets a game started since
// take a new lock: the first then stops replacing the moment it keeps.
TEST(MomentFile, AGameWhoseLockWasRemovedStopsKeepingWhereAnotherGameKeeps) {
    TempDir folder;
    const fs::path state = folder.path() / "state";
    MomentFile first(state / "place");
    ASSERT_EQ(first.claim().outcome, Outcome::held);
    first.keep(moment(1));
    first.finish();
    fs::remove_all(state);

    // Alone, the first game takes the new lock file and goes on.
    first.keep(moment(2));
    first.finish();
    EXPECT_EQ(read_moment(contents(state / "place")).seed, 2u);
    fs::remove_all(state);

    MomentFile second(state / "place");
    ASSERT_EQ(second.claim().outcome, Outcome::held);
    second.keep(moment(3));
    second.finish();
    first.keep(moment(4));
    try {
        first.finish();
        ADD_FAILURE() << "a place kept by another game was replaced";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "another game that is running keeps its place now");
    }
    EXPECT_EQ(read_moment(contents(state / "place")).seed, 3u);
}

// The failure of the newest write reaches whoever waits for it, and a moment
// too large to keep takes the older one with it.
TEST(MomentFile, TheNewestWriteTellsItsFailure) {
    TempDir folder;
    MomentFile store(folder.path() / "place");
    ASSERT_EQ(store.claim().outcome, Outcome::held);
    store.keep(moment(1));
    store.finish();
    ASSERT_TRUE(fs::exists(folder.path() / "place"));

    store.keep(moment(2, kMaxMomentSize));
    try {
        store.finish();
        ADD_FAILURE() << "a place too large was reported kept";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(e.what(), std::string(kMomentTooLarge));
    }
    EXPECT_FALSE(fs::exists(folder.path() / "place"));

    // A folder that cannot be made: the write fails after the hand-over.
    std::ofstream(folder.path() / "file") << "x";
    MomentFile unwritable(folder.path() / "file" / "place");
    unwritable.keep(moment(3));
    EXPECT_THROW(unwritable.finish(), std::runtime_error);
}

TEST(MomentFile, AMomentIsWrittenApartFromTheScreenTheGamePrintsOn) {
    TempDir folder;
    MomentFile store(folder.path() / "place");
    ASSERT_EQ(store.claim().outcome, Outcome::held);
    expect_moments_written_apart(store, moment(1));
}

// A date past what the clock's nanoseconds hold (2262), or ahead of the
// clock, is no age in the past.
TEST(MomentFile, AMomentDatedAheadIsNoOlderThanNow) {
    TempDir folder;
    std::ofstream(folder.path() / "place") << "{}";
    MomentFile store(folder.path() / "place");
    for (const long long year_seconds : {4102444800LL, 13569465600LL}) {  // 2100, 2400
        const timespec times[2] = {{year_seconds, 0}, {year_seconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, (folder.path() / "place").c_str(), times, 0), 0);
        const std::optional<std::chrono::seconds> age = store.age();
        ASSERT_TRUE(age);
        EXPECT_LT(age->count(), 0) << year_seconds;
    }
}

}  // namespace
}  // namespace thornwallowtrail::test
