// The kept moment in a console, on a file system where another program may
// hold a file open: a scanner, a backup.
#include "windows/moment_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "support/session.h"
#include "support/written_apart.h"

namespace thornwallowtrail::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Another program's handle on the file, shared as it says.
class Holder {
public:
    Holder(const fs::path& file, DWORD share)
        : handle_(CreateFileW(file.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~Holder() { release(); }
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;
    bool holds() const { return handle_ != INVALID_HANDLE_VALUE; }
    void release() {
        if (holds())
            CloseHandle(std::exchange(handle_, INVALID_HANDLE_VALUE));
    }

private:
    HANDLE handle_;
};

// A moment held for a moment by a program that shares no reading is read once
// it lets go; one held past the wait is refused, not waited for.
TEST(WindowsMomentFile, AMomentHeldForAWhileIsReadWhenReleased) {
    TempDir folder;
    const fs::path file = folder.path() / "place";
    std::ofstream(file, std::ios::binary) << "kept";
    MomentFile store(file);
    {
        Holder holder(file, 0);
        ASSERT_TRUE(holder.holds());
        std::thread release([&holder] {
            std::this_thread::sleep_for(500ms);
            holder.release();
        });
        std::optional<std::string> read;
        try {
            read = store.read();
        } catch (const std::runtime_error& e) {
            ADD_FAILURE() << e.what();
        }
        release.join();
        EXPECT_EQ(read, "kept");
    }
    Holder holder(file, 0);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(store.read(), std::runtime_error);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
}

// A death must stay a death: a moment that cannot be removed while another
// program holds it is emptied, and an empty moment holds no game.
TEST(WindowsMomentFile, AMomentHeldWhenTheGameEndsHoldsNoGame) {
    TempDir folder;
    const fs::path file = folder.path() / "place";
    std::ofstream(file, std::ios::binary) << "{\"kept_place\": 1}";
    MomentFile store(file);
    Holder holder(file, FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_TRUE(holder.holds());
    store.remove();
    EXPECT_EQ(store.read(), "");
    EXPECT_EQ(recover_moment(store).outcome, Recovery::Outcome::none);
}

// Only a lock held keeps the moment: a lock file that cannot be opened is told
// apart from one that another game holds.
TEST(WindowsMomentFile, OnlyALockHeldKeepsTheMoments) {
    TempDir folder;
    fs::create_directory(folder.path() / "place.lock");
    MomentFile store(folder.path() / "place");
    const Claim claim = store.claim();
    EXPECT_EQ(claim.outcome, Claim::Outcome::unavailable);
    EXPECT_THAT(claim.reason, ::testing::HasSubstr("place.lock' cannot be opened: "));

    TempDir other;
    MomentFile first(other.path() / "place");
    MomentFile second(other.path() / "place");
    EXPECT_EQ(first.claim().outcome, Claim::Outcome::held);
    EXPECT_EQ(second.claim().outcome, Claim::Outcome::held_elsewhere);
}

TEST(WindowsMomentFile, AMomentIsWrittenApartFromTheScreenTheGamePrintsOn) {
    TempDir folder;
    MomentFile store(folder.path() / "place");
    ASSERT_EQ(store.claim().outcome, Claim::Outcome::held);
    Moment moment;
    moment.record = std::make_shared<const GameState>(new_record());
    moment.scene = "InitialScene";
    expect_moments_written_apart(store, moment);
}

// A moment dated ahead of the clock is no age in the past.
TEST(WindowsMomentFile, AMomentDatedAheadIsNoOlderThanNow) {
    TempDir folder;
    const fs::path file = folder.path() / "place";
    std::ofstream(file, std::ios::binary) << "{}";
    const HANDLE handle = CreateFileW(file.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    SYSTEMTIME year_2400{2400, 1, 0, 1, 0, 0, 0, 0};
    FILETIME ahead{};
    ASSERT_TRUE(SystemTimeToFileTime(&year_2400, &ahead));
    ASSERT_TRUE(SetFileTime(handle, nullptr, nullptr, &ahead));
    CloseHandle(handle);
    const std::optional<std::chrono::seconds> age = MomentFile(file).age();
    ASSERT_TRUE(age);
    EXPECT_LT(age->count(), 0);
}

}  // namespace
}  // namespace thornwallowtrail::test
