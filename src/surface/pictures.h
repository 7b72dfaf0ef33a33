#pragma once

#include "shell/io.h"

namespace thornwallowtrail::pictures {

// A dense tangle of jungle trees, branches and foliage.
extern const Picture jungle;
// A plane seat.
extern const Picture seat;
// A mountain range under a starry sky.
extern const Picture crossroads;
// A mountain with a dark cave mouth.
extern const Picture mountain;
// A wolf.
extern const Picture wolf;
// A pine forest with a log cabin.
extern const Picture forest;
// The cabin room (lamp, window, table, chair, door) with flowers in a vase on the table.
extern const Picture cabin_with_flowers;
// The same room without the flowers: the vase stands empty on the table.
extern const Picture cabin_without_flowers;
// A shotgun.
extern const Picture shotgun;
// A goat.
extern const Picture goat;
// The woodsman as a huge ogre-like figure.
extern const Picture woodsman;
// A river plunging over a cliff as a waterfall.
extern const Picture cliff;

}  // namespace thornwallowtrail::pictures
