#include "cli/later_writer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>

namespace thornwallowtrail::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Handed over faster than the delay, only the newest runs; each failure is
// told once, by the next hand-over, and a write that works forgets it.
TEST(LaterWriter, RunsTheNewestWriteAndTellsAFailureOnce) {
    LaterWriter writer(20ms);
    std::atomic<int> written{0};
    for (int n = 1; n <= 5; ++n) writer.hand_over([&written, n] { written = n; });
    writer.finish(LaterWriter::kLongestWait);
    EXPECT_EQ(written, 5);

    writer.hand_over([] { throw std::runtime_error("No space left on device"); });
    EXPECT_THROW(writer.finish(LaterWriter::kLongestWait), std::runtime_error);
    writer.hand_over([] { throw std::runtime_error("No space left on device"); });
    std::this_thread::sleep_for(200ms);
    try {
        writer.hand_over([&written] { written = 7; });
        FAIL() << "the failure was not told";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "No space left on device");
    }
    writer.finish(LaterWriter::kLongestWait);
    EXPECT_EQ(written, 7);
    writer.hand_over([] {});  // told already: nothing thrown
}

// A dropped write never runs; after stop nothing is run, and what waited
// when it was asked is run first.
TEST(LaterWriter, DropAndStopRunNothingLater) {
    std::atomic<int> written{0};
    LaterWriter writer(50ms);
    writer.hand_over([&written] { written = 1; });
    EXPECT_TRUE(writer.drop(LaterWriter::kLongestWait));
    writer.hand_over([&written] { written = 2; });
    EXPECT_TRUE(writer.stop(LaterWriter::kLongestWait));
    EXPECT_EQ(written, 2);
    writer.hand_over([&written] { written = 3; });
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(written, 2);
}

// A write that hangs (a stalled network file system) holds no way out
// longer than the bound: finishing says so, and stopping and destroying the
// writer return, leaving the write to end alone.
TEST(LaterWriter, AWriteThatHangsIsAbandonedWithinTheBound) {
    auto release = std::make_shared<std::promise<void>>();
    std::shared_future<void> released = release->get_future().share();
    std::atomic<bool> ended{false};
    const Clock::time_point start = Clock::now();
    {
        LaterWriter writer(10ms);
        writer.hand_over([released, &ended] {
            released.wait();
            ended = true;
        });
        try {
            writer.finish(200ms);
            FAIL() << "a hung write was reported written";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "writing it takes too long");
        }
        EXPECT_FALSE(writer.drop(100ms));
        EXPECT_FALSE(writer.stop(100ms));
    }
    // Destroyed without a second wait of the whole bound.
    EXPECT_LT(Clock::now() - start, LaterWriter::kLongestWait);
    EXPECT_FALSE(ended);
    release->set_value();
    for (int tries = 0; tries < 100 && !ended; ++tries) std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(ended);
}

}  // namespace
}  // namespace thornwallowtrail::test
