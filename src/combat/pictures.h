#pragma once

#include "shell/io.h"

namespace thornwallowtrail::pictures {

// A bat with outstretched wing, ears, eyes and fangs.
extern const Picture bat;
// A snake's head with open jaws and fangs.
extern const Picture snake;
// A bull-headed, muscular figure holding an axe upright.
extern const Picture minotaur;

}  // namespace thornwallowtrail::pictures
