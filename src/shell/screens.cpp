/*
 * Prints fixed screens through the Io it is given: the command menu as laid-out lines, the
 * tombstone alone, and the crash picture set off by blank lines.
 */
#include "shell/screens.h"

#include <array>

#include "shell/pictures.h"

namespace thornwallowtrail {

namespace {

// The size is written out: a line added without raising 13 does not compile, and one removed
// without lowering it leaves an empty line at the end.
constexpr std::array<std::string_view, 13> menu{
    "----------------------------------------------------------------",
    "**************** Welcome to Thornwallowtrail!!! ****************",
    "Useful Commands:",
    "",
    "\"hint\" if you are stuck",
    "\"exit\" if you want to quit",
    "\"status\" to see what you are carrying, your score and your life",
    "\"load game\" to load a saved game",
    "\"save game\" to save your game",
    "\"delete game\" to delete a saved game",
    "\"help\" for information about how to play this kind of game",
    "\"menu\" to show this menu",
    "----------------------------------------------------------------",
};

}  // namespace

void print_menu(Io& io) {
    io.show_laid_out(menu);
}

void print_dead(Io& io) {
    io.show(pictures::tombstone);
}

void print_plane(Io& io) {
    io.blank();
    io.show(pictures::crash);
    io.blank();
}

}  // namespace thornwallowtrail
