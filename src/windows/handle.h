/*
 * Gives a Windows handle a single owner: copying is ruled out, moving passes it on, and the
 * destructor closes what is still held.
 */
#pragma once

#include <windows.h>

#include <stdexcept>
#include <utility>

#include "windows/error_text.h"

namespace thornwallowtrail {

// Closes a Windows handle on every way out.
class Handle {
public:
    Handle() = default;
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() {
        if (valid())
            CloseHandle(handle_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    Handle(Handle&& other) noexcept : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)) {}
    // The handle held before goes to the other object, whose destructor closes it.
    Handle& operator=(Handle&& other) noexcept {
        std::swap(handle_, other.handle_);
        return *this;
    }
    HANDLE get() const { return handle_; }
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
    // Closes now, so that a failing close is seen.
    void close() {
        // Emptied before the close, so that the destructor does not close it again after a throw.
        const HANDLE handle = std::exchange(handle_, INVALID_HANDLE_VALUE);
        if (!CloseHandle(handle))
            throw std::runtime_error(error_text(GetLastError()));
    }

private:
    HANDLE handle_ = INVALID_HANDLE_VALUE;
};

}  // namespace thornwallowtrail
