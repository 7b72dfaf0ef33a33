/*
 * Coroutine tasks are driven by hand here to see how unless_thrown turns an exception of one
 * chosen type into an empty or false result. One handle, owned by run and passed down by
 * reference, links the innermost wait to the loop that resumes it. The outcome picked by Ends is
 * acted on only after that wait, so it is reached in a resumed coroutine, not in the first call.
 */
#include "shell/task.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>

namespace thornwallowtrail {
namespace {

struct Stop {};

enum class Ends { with_a_result, by_stop, by_failure };

// Where the tasks below wait; the test resumes them, as a front end does.
struct Pause {
    std::coroutine_handle<>& waiting;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) noexcept { waiting = handle; }
    void await_resume() const noexcept {}
};

// Parameters of a coroutine that are references stay references in its frame, so the handle must
// outlive the task; run declares it before the task for that reason.
Task<int> after_a_wait(std::coroutine_handle<>& waiting, Ends ends) {
    co_await Pause{waiting};
    if (ends == Ends::by_stop)
        throw Stop{};
    if (ends == Ends::by_failure)
        throw std::runtime_error("failed");
    co_return 7;
}

Task<void> nothing_after_a_wait(std::coroutine_handle<>& waiting, Ends ends) {
    const int result = co_await after_a_wait(waiting, ends);
    (void)result;
}

Task<std::string> awaiting(std::coroutine_handle<>& waiting, Ends ends) {
    const std::optional<int> got = co_await unless_thrown<Stop>(after_a_wait(waiting, ends));
    const bool done = co_await unless_thrown<Stop>(nothing_after_a_wait(waiting, ends));
    co_return (got ? std::to_string(*got) : "stopped") + (done ? " done" : " stopped");
}

std::string run(Ends ends) {
    std::coroutine_handle<> waiting;
    Task<std::string> task = awaiting(waiting, ends);
    task.handle().resume();
    while (!task.handle().done()) {
        if (!waiting) {
            ADD_FAILURE() << "the task neither waits nor ends";
            return {};
        }
        // Emptying the handle before resuming lets the next wait store its own, and a task that
        // stops without storing one is caught above instead of a stale handle being resumed.
        std::exchange(waiting, {}).resume();
    }
    return task.take();
}

TEST(UnlessThrown, GivesTheResultOrNothingWhereTheTaskThrewThatAndPassesOtherFailuresOn) {
    EXPECT_EQ(run(Ends::with_a_result), "7 done");
    EXPECT_EQ(run(Ends::by_stop), "stopped stopped");
    EXPECT_THROW(run(Ends::by_failure), std::runtime_error);
}

}  // namespace
}  // namespace thornwallowtrail
