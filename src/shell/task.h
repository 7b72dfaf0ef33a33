#pragma once

#include <coroutine>
#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

namespace thornwallowtrail {

// A part of the game that may wait for the player: a coroutine that starts
// when it is awaited and hands its result, or what it threw, to whoever
// awaited it. Scenes read as they would with blocking reads, `co_await` where
// they wait; the front end is handed each wait and decides how to answer it.
//
// A task can also be done before it begins, holding its result: what most
// commands give back, so that a turn that waits for nothing builds no
// coroutine.
template <class T>
class [[nodiscard]] Task;

namespace detail {

// Goes straight on with whoever awaited the task that ends: a long run of
// awaits builds no stack.
struct ResumeAwaiting {
    bool await_ready() noexcept { return false; }
    template <class Promise>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> done) noexcept {
        return done.promise().continuation;
    }
    void await_resume() noexcept {}
};

struct PromiseBase {
    std::coroutine_handle<> continuation = std::noop_coroutine();
    std::exception_ptr failure;

    std::suspend_always initial_suspend() noexcept { return {}; }
    ResumeAwaiting final_suspend() noexcept { return {}; }
    void unhandled_exception() { failure = std::current_exception(); }
};

template <class T>
struct Promise : PromiseBase {
    std::optional<T> result;

    Task<T> get_return_object();
    template <class Value>
    void return_value(Value&& value) {
        result.emplace(std::forward<Value>(value));
    }
    T take() {
        if (failure)
            std::rethrow_exception(failure);
        return std::move(*result);
    }
};

template <>
struct Promise<void> : PromiseBase {
    Task<void> get_return_object();
    void return_void() {}
    void take() {
        if (failure)
            std::rethrow_exception(failure);
    }
};

// What a task holds when it is done before it begins.
template <class T>
struct Ready {
    std::optional<T> value;
    bool done() const { return value.has_value(); }
    T take() { return std::move(*value); }
};
template <>
struct Ready<void> {
    bool is_done = false;
    bool done() const { return is_done; }
    void take() {}
};

}  // namespace detail

template <class T>
class [[nodiscard]] Task {
public:
    using promise_type = detail::Promise<T>;
    using Handle = std::coroutine_handle<promise_type>;

    // Done at once, with this result.
    template <class... Value>
    static Task ready(Value&&... value) {
        Task task;
        if constexpr (std::is_void_v<T>) {
            static_assert(sizeof...(Value) == 0, "a task of no result is done with nothing");
            task.ready_.is_done = true;
        } else {
            task.ready_.value.emplace(std::forward<Value>(value)...);
        }
        return task;
    }

    Task(Task&& other) noexcept
        : handle_(std::exchange(other.handle_, {})), ready_(std::move(other.ready_)) {}
    Task& operator=(Task&& other) noexcept {
        std::swap(handle_, other.handle_);
        std::swap(ready_, other.ready_);
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() {
        if (handle_)
            handle_.destroy();
    }

    auto operator co_await() && noexcept {
        struct Awaiter {
            Task& task;
            bool await_ready() noexcept { return !task.handle_ || task.handle_.done(); }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<> awaiting) noexcept {
                task.handle_.promise().continuation = awaiting;
                return task.handle_;
            }
            T await_resume() { return task.take(); }
        };
        return Awaiter{*this};
    }

    // For the one that runs the outermost task: its coroutine, which it
    // resumes itself; nothing for a task done before it began.
    Handle handle() const { return handle_; }
    // The result once done; rethrows what the task threw.
    T take() {
        if (!handle_)
            return ready_.take();
        return handle_.promise().take();
    }

private:
    friend promise_type;
    Task() = default;
    explicit Task(Handle handle) : handle_(handle) {}

    Handle handle_;
    detail::Ready<T> ready_;
};

// A task of no result that is done before it begins.
inline Task<void> done() {
    return Task<void>::ready();
}

// Awaits a task as `co_await` does, but gives back nothing (false for a task
// of no result) where the task threw Thrown: how a coroutine catches what
// ends a wait (TakeBack, EndOfInput). The catch is in an ordinary function of
// its own, not in the coroutine: with WebAssembly's own exceptions, clang 14
// dropped the handler of a coroutine's try that held co_awaits inside a loop,
// whose resume enters the loop in the middle, and the exception escaped.
template <class Thrown, class T>
class [[nodiscard]] Unless {
public:
    using Result = std::conditional_t<std::is_void_v<T>, bool, std::optional<T>>;

    explicit Unless(Task<T> task)
        : task_(std::move(task)), awaiter_(std::move(task_).operator co_await()) {}
    Unless(const Unless&) = delete;
    Unless& operator=(const Unless&) = delete;

    bool await_ready() noexcept { return awaiter_.await_ready(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> awaiting) noexcept {
        return awaiter_.await_suspend(awaiting);
    }
    [[gnu::noinline]] Result await_resume() {
        try {
            if constexpr (std::is_void_v<T>) {
                awaiter_.await_resume();
                return true;
            } else {
                return awaiter_.await_resume();
            }
        } catch (const Thrown&) {
            return Result{};
        }
    }

private:
    Task<T> task_;
    decltype(std::declval<Task<T>>().operator co_await()) awaiter_;
};

template <class Thrown, class T>
Unless<Thrown, T> unless_thrown(Task<T> task) {
    return Unless<Thrown, T>(std::move(task));
}

namespace detail {

template <class T>
Task<T> Promise<T>::get_return_object() {
    return Task<T>(std::coroutine_handle<Promise<T>>::from_promise(*this));
}

inline Task<void> Promise<void>::get_return_object() {
    return Task<void>(std::coroutine_handle<Promise<void>>::from_promise(*this));
}

}  // namespace detail

}  // namespace thornwallowtrail
