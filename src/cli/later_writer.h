#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace thornwallowtrail {

// Runs writes on a thread of its own, a moment after they are handed over:
// of the writes handed over meanwhile only the newest runs, so a player who
// types fast costs few writes. A failure is told by the next hand-over.
//
// Every wait for a write is bounded: a write that hangs (a stalled network
// file system) is abandoned, and its thread left to end it alone, holding
// nothing of its owner's but what the write itself holds.
class LaterWriter {
public:
    // A write: throws std::runtime_error with a short plain description
    // when it fails.
    using Write = std::function<void()>;
    // Starts the writer's thread; a front end may start it its own way
    // (with signals blocked, say).
    using StartThread = std::function<std::thread(std::function<void()>)>;

    explicit LaterWriter(std::chrono::milliseconds delay, StartThread start = {});
    // Stops as stop() does, within the same bound.
    ~LaterWriter();
    LaterWriter(const LaterWriter&) = delete;
    LaterWriter& operator=(const LaterWriter&) = delete;

    // The write to run after the delay, in place of any still waiting.
    // Throws the failure of an earlier write that was not told yet, once; a
    // write that works again after failures forgets them. After stop(),
    // nothing is run any more.
    void hand_over(Write write);
    // Runs the waiting write at once and waits for it, at most `wait`;
    // throws its failure, or says that it takes too long.
    void finish(std::chrono::milliseconds wait);
    // Forgets the waiting write and waits, at most `wait`, for one under
    // way; false when it still runs.
    bool drop(std::chrono::milliseconds wait);
    // Runs the waiting write at once, waits for it at most `wait`, and runs
    // nothing after; false when a write still runs. A write that already
    // outlasted a wait is not waited for again.
    bool stop(std::chrono::milliseconds wait) noexcept;

    // How long the game waits for a write at the most, wherever it waits.
    static constexpr std::chrono::milliseconds kLongestWait{2000};

private:
    struct Shared;

    std::chrono::milliseconds delay_;
    StartThread start_;
    std::shared_ptr<Shared> shared_;
    std::thread thread_;  // started by the first write
};

}  // namespace thornwallowtrail
