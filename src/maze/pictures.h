#pragma once

#include "shell/io.h"

namespace thornwallowtrail::pictures {

// A stone corridor with an open doorway at its end, each line framed left and
// right by a column of eights.
extern const Picture maze_entrance;
// The same stone corridor closed by a studded door.
extern const Picture door;
// An open chest of treasure before a brick wall on a tiled floor; the first
// and last lines are rows of asterisks.
extern const Picture treasure;
// A large knife lying on its side, blade to the left.
extern const Picture knife;
// A shield.
extern const Picture shield;
// A lever standing in its slot, knob at the top.
extern const Picture lever;
// An axe.
extern const Picture axe;

}  // namespace thornwallowtrail::pictures
