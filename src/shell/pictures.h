#pragma once

#include "shell/io.h"

namespace thornwallowtrail::pictures {

// The tail of the wrecked plane jutting up from the ground, smoking.
extern const Picture crash;
// A cross on an arched headstone reading "R  I  P"; the first line is tabs only.
extern const Picture tombstone;
// A hand-held two-way radio; every line 13 characters wide.
extern const Picture radio;

}  // namespace thornwallowtrail::pictures
