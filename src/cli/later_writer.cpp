#include "cli/later_writer.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace thornwallowtrail {

// What the owner and the thread share; the thread keeps it alive past its
// owner when a write is abandoned.
struct LaterWriter::Shared {
    std::mutex mutex;
    std::condition_variable changed;
    std::optional<Write> waiting;  // the newest write not yet run
    bool hurry = false;            // run what waits without the delay
    bool writing = false;
    bool overdue = false;  // the write under way outlasted a wait
    bool stopping = false;
    std::optional<std::string> failure;  // of the last write, not yet told

    bool idle() const { return !waiting && !writing; }

    // Waits at most `wait` for the condition; a write still under way then
    // is overdue.
    template <class Condition>
    bool wait_for(std::unique_lock<std::mutex>& lock, std::chrono::milliseconds wait,
                  Condition condition) {
        const bool done = changed.wait_for(lock, wait, condition);
        overdue = overdue || (!done && writing);
        return done;
    }

    void run(std::chrono::milliseconds delay) {
        std::unique_lock lock(mutex);
        while (true) {
            changed.wait(lock, [this] { return waiting || stopping; });
            if (stopping)
                return;
            changed.wait_for(lock, delay, [this] { return hurry || stopping || !waiting; });
            if (stopping)
                return;
            if (!waiting)
                continue;
            Write write = std::move(*waiting);
            waiting.reset();
            hurry = false;
            writing = true;
            lock.unlock();
            std::optional<std::string> failed;
            try {
                write();
            } catch (const std::runtime_error& e) {
                failed = e.what();
            }
            lock.lock();
            writing = false;
            overdue = false;
            failure = std::move(failed);  // a write that works forgets earlier failures
            changed.notify_all();
        }
    }
};

LaterWriter::LaterWriter(std::chrono::milliseconds delay, StartThread start)
    : delay_(delay), start_(std::move(start)), shared_(std::make_shared<Shared>()) {}

LaterWriter::~LaterWriter() {
    const bool idle = stop(kLongestWait);
    if (!thread_.joinable())
        return;
    // An idle thread ends at once; one stuck in a write is left to it.
    if (idle)
        thread_.join();
    else
        thread_.detach();
}

void LaterWriter::hand_over(Write write) {
    std::optional<std::string> failure;
    {
        std::lock_guard lock(shared_->mutex);
        if (shared_->stopping)
            return;
        // The thread is woken by the first write of a batch only: it runs the
        // newest when its delay is over.
        const bool first = !shared_->waiting;
        shared_->waiting = std::move(write);
        if (!thread_.joinable()) {
            std::function<void()> body = [shared = shared_, delay = delay_] { shared->run(delay); };
            thread_ = start_ ? start_(std::move(body)) : std::thread(std::move(body));
        }
        failure = std::exchange(shared_->failure, std::nullopt);
        if (first)
            shared_->changed.notify_all();
    }
    if (failure)
        throw std::runtime_error(*failure);
}

void LaterWriter::finish(std::chrono::milliseconds wait) {
    std::unique_lock lock(shared_->mutex);
    shared_->hurry = true;
    shared_->changed.notify_all();
    if (!shared_->wait_for(lock, wait, [this] { return shared_->idle() || shared_->stopping; }))
        throw std::runtime_error("writing it takes too long");
    if (std::optional<std::string> failure = std::exchange(shared_->failure, std::nullopt))
        throw std::runtime_error(*failure);
}

bool LaterWriter::drop(std::chrono::milliseconds wait) {
    std::unique_lock lock(shared_->mutex);
    shared_->waiting.reset();
    return shared_->wait_for(lock, wait, [this] { return !shared_->writing; });
}

bool LaterWriter::stop(std::chrono::milliseconds wait) noexcept {
    std::unique_lock lock(shared_->mutex);
    if (!shared_->stopping && !shared_->overdue) {
        shared_->hurry = true;
        shared_->changed.notify_all();
        shared_->wait_for(lock, wait, [this] { return shared_->idle(); });
    }
    shared_->stopping = true;
    shared_->changed.notify_all();
    return !shared_->writing;
}

}  // namespace thornwallowtrail
