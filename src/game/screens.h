#pragma once

#include "shell/io.h"

namespace thornwallowtrail {

// The menu, shown at start-up and by the "menu" command.
void print_menu(Io& io);
// The tombstone of the death screen.
void print_dead(Io& io);

}  // namespace thornwallowtrail
