#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace thornwallowtrail {

// The range a saved game may hold score and life in; "giant_humour" runs from
// 0 to the same top. The reader refuses anything outside, so the game keeps
// every number inside: a game it saves must load again.
inline constexpr std::int64_t kRecordNumberMin = std::numeric_limits<std::int32_t>::min();
inline constexpr std::int64_t kRecordNumberMax = std::numeric_limits<std::int32_t>::max();
inline constexpr std::int64_t kGiantHumourMin = 0;

// value + amount, held at the nearer bound when it would pass one.
constexpr std::int64_t add_within(std::int64_t value, std::int64_t amount,
                                  std::int64_t low = kRecordNumberMin,
                                  std::int64_t high = kRecordNumberMax) {
    // Both brought near the range first, so the sum cannot overflow.
    value = std::clamp(value, low, high);
    amount = std::clamp(amount, low - high, high - low);
    return std::clamp(value + amount, low, high);
}

}  // namespace thornwallowtrail
