#include "shell/seeded_random.h"

#include <stdexcept>

namespace thornwallowtrail {

std::uint64_t SeededRandom::next() {
    state_ += 0x9e3779b97f4a7c15;
    std::uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
    z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
    return z ^ (z >> 31);
}

int SeededRandom::between(int low, int high) {
    if (low > high)
        throw std::invalid_argument("empty range");
    const std::uint64_t span =
        static_cast<std::uint64_t>(static_cast<std::int64_t>(high) - low) + 1;
    // Outputs below this are dropped so that every value of the range is hit
    // by equally many of the rest.
    const std::uint64_t dropped = (0 - span) % span;
    std::uint64_t x = next();
    while (x < dropped) x = next();
    return static_cast<int>(static_cast<std::int64_t>(low) + static_cast<std::int64_t>(x % span));
}

}  // namespace thornwallowtrail
