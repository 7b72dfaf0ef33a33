#pragma once

#include <array>
#include <string_view>

namespace thornwallowtrail::pictures {

// A stone corridor with an open doorway at its end, each line framed left and
// right by a column of eights.
extern const std::array<std::string_view, 19> maze_entrance;
// The same stone corridor closed by a studded door.
extern const std::array<std::string_view, 20> door;
// An open chest of treasure before a brick wall on a tiled floor; the first
// and last lines are rows of asterisks.
extern const std::array<std::string_view, 20> treasure;
// A large knife lying on its side, blade to the left.
extern const std::array<std::string_view, 13> knife;
// A shield.
extern const std::array<std::string_view, 8> shield;
// A lever standing in its slot, knob at the top.
extern const std::array<std::string_view, 8> lever;
// An axe.
extern const std::array<std::string_view, 11> axe;

}  // namespace thornwallowtrail::pictures
