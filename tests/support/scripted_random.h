#pragma once

#include <deque>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "shell/io.h"

namespace thornwallowtrail::test {

// A random source that hands out scripted draws in order. A draw outside the
// range asked for, or one more than scripted, fails the test loudly.
class ScriptedRandom : public Random {
public:
    explicit ScriptedRandom(std::vector<int> draws = {}) : draws_(draws.begin(), draws.end()) {}

    int between(int low, int high) override {
        ranges_.emplace_back(low, high);
        if (draws_.empty()) {
            throw std::logic_error("unscripted draw from " + std::to_string(low) + " to " +
                                   std::to_string(high));
        }
        int draw = draws_.front();
        draws_.pop_front();
        if (draw < low || draw > high) {
            throw std::logic_error("scripted draw " + std::to_string(draw) + " outside " +
                                   std::to_string(low) + " to " + std::to_string(high));
        }
        return draw;
    }

    void add(std::vector<int> draws) { draws_.insert(draws_.end(), draws.begin(), draws.end()); }
    std::size_t unused() const { return draws_.size(); }
    // The ranges asked for, in order.
    const std::vector<std::pair<int, int>>& ranges() const { return ranges_; }

private:
    std::deque<int> draws_;
    std::vector<std::pair<int, int>> ranges_;
};

}  // namespace thornwallowtrail::test
