/*
 * Prints two screens through the Io it is given. The menu is put together on each call from a
 * constant head and the lines of the global command table, while the tombstone is a ready picture.
 */
#include "game/screens.h"

#include <array>
#include <vector>

#include "game/global_commands.h"
#include "shell/pictures.h"

namespace thornwallowtrail {

namespace {

constexpr std::string_view kRule =
    "----------------------------------------------------------------";

// Above the global commands' own lines: a scene's hint, which each scene
// answers itself.
constexpr std::array<std::string_view, 5> kMenuHead{
    kRule,
    "**************** Welcome to Thornwallowtrail!!! ****************",
    "Useful Commands:",
    "",
    "\"hint\" if you are stuck",
};

}  // namespace

void print_menu(Io& io) {
    std::vector<std::string_view> menu(kMenuHead.begin(), kMenuHead.end());
    for (const GlobalCommand& command : global_commands()) {
        // A command with an empty menu_line stays out of the menu, though it is still in the
        // table.
        if (!command.menu_line.empty())
            menu.push_back(command.menu_line);
    }
    menu.push_back(kRule);
    io.show_laid_out(menu);
}

void print_dead(Io& io) {
    io.show(pictures::tombstone);
}

}  // namespace thornwallowtrail
