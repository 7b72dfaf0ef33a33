#pragma once

#include <array>
#include <string_view>

namespace thornwallowtrail::pictures {

// The tail of the wrecked plane jutting up from the ground, smoking.
extern const std::array<std::string_view, 13> crash;
// A cross on an arched headstone reading "R  I  P"; the first line is tabs only.
extern const std::array<std::string_view, 10> tombstone;
// A hand-held two-way radio; every line 13 characters wide.
extern const std::array<std::string_view, 15> radio;

}  // namespace thornwallowtrail::pictures
