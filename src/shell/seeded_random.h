#pragma once

#include <cstdint>
#include <optional>

#include "shell/io.h"

namespace thornwallowtrail {

// A random source whose every draw follows from its seed by this code alone
// (SplitMix64, mapped into a range without bias by rejection), so the same
// seed gives the same game on every compiler, library and platform.
class SeededRandom : public Random {
public:
    explicit SeededRandom(std::uint64_t seed) : state_(seed) {}

    int between(int low, int high) override;

    // The next raw 64-bit output.
    std::uint64_t next();

    // The whole state: a generator made with it as its seed draws what this
    // one draws next.
    std::uint64_t state() const { return state_; }

    std::optional<std::uint64_t> rewind_point() const override { return state_; }
    void rewind(std::uint64_t point) override { state_ = point; }

private:
    std::uint64_t state_;
};

}  // namespace thornwallowtrail
