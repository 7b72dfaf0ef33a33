/*
 * Holds the drawings of the three monsters as constant rows of text, each paired with a sentence
 * that puts the drawing into words. The rows sit in an unnamed namespace, so other code reaches
 * them only through the Picture objects at the end. The included header declares those objects
 * extern, which gives them external linkage; a const object at namespace scope would otherwise be
 * visible only in its own translation unit.
 */
#include "combat/pictures.h"

namespace thornwallowtrail::pictures {

// One raw string per line, so that each drawing reads here as it is printed; the
// formatter would pack the short ones together.
namespace {

// clang-format off
constexpr std::array<std::string_view, 13> bat_rows{
    R"(  __                         /\     /\                         __)",
    R"( /  `-._                    /  \___/  \                    _.-'  \)",
    R"(|       `-._               |  _     _  |               _.-'       |)",
    R"(|           `-._           | (o)   (o) |           _.-'           |)",
    R"(|               `-._        \    ^    /        _.-'               |)",
    R"( \    .-.           `-._     \ _____ /     _.-'           .-.    /)",
    R"(  \  /   \    .-.       `-.__/ V   V \__.-'       .-.    /   \  /)",
    R"(   \/     \  /   \   .-.    |`-------'|    .-.   /   \  /     \/)",
    R"(           \/     \ /   \   |         |   /   \ /     \/)",
    R"(                   V     \  \         /  /     V)",
    R"(                          \__\       /__/)",
    R"(                              \_   _/)",
    R"(                                `V')",
};

// Backslashes stand for themselves in these raw strings, and only a closing bracket directly
// followed by a quote ends one. A row that ends in two brackets therefore draws the first of them,
// and no row may hold a bracket and quote side by side within its drawing.
constexpr std::array<std::string_view, 14> snake_rows{
    R"(                    __...------...__)",
    R"(              _.-''                 ``--..__)",
    R"(           .-'          .-.                 `-._)",
    R"(         .'            ( | )            __..--''))",
    R"(        /               `-'     __..--''  \  /)",
    R"(       |                __..--''  \  /     \/)",
    R"(       |        __..--''           \/)",
    R"(       |        ``--..__ ~~~~~~~~~~~~~~~~~~~~~~~~~~~~<)",
    R"(       |                ``--..__   /\)",
    R"(       |                        ``--..__)",
    R"(       |                        __..--''))",
    R"(       |                __..--'')",
    R"(       |               |)",
    R"(       |               |)",
};

// The size must follow the rows: a 24th row does not compile against 23, while a removed row
// leaves an empty one at the bottom. The axe shaft runs down the right side, so a character added
// or removed to its left shifts the shaft on that row alone.
constexpr std::array<std::string_view, 23> minotaur_rows{
    R"(    .-.                                   .-.      _)",
    R"(   (   `-.__                         __.-'   )    | |`-._)",
    R"(    `-.__   `-.__  .---------.  __.-'   __.-'     | |    `.)",
    R"(         `-.__   `/           \'   __.-'          | |      \)",
    R"(  (`-.___      `-|  (o)   (o)  |-'      ___.-')   | |      |)",
    R"(   `-.___`-.     |             |     .-'___.-'    | |      /)",
    R"(          `-'     \   .---.   /     `-'           | |  _.-')",
    R"(                   | ( o o ) |                    | |-')",
    R"(              ____  \ `---' /  ____               | |)",
    R"(          _.-'    `-.`-----'.-'    `-._           | |)",
    R"(        .'   .-.      `---'      .-.   `.         | |)",
    R"(       /    /   \  .---. .---.  /   \    \        | |)",
    R"(      /    /  .-' /     V     \ `-.  \    \       | |)",
    R"(     |    |  |    \____/ \____/    |  \    \      | |)",
    R"(     |    |  |         _|_         |   \    \     | |)",
    R"(     |    |  |         _|_         |    \    `-._(===))",
    R"(     |    |  |         _|_         |     \       (===))",
    R"(    (_|_|_)  |=====================|      `-.____(===))",
    R"(             |        /   \        |             | |)",
    R"(              |      /     \      |              | |)",
    R"(              |     |       |     |              | |)",
    R"(              |     |       |     |              | |)",
    R"(             /__/\__\       /__/\__\             |_|)",
};
// clang-format on

}  // namespace

// The sentence repeats in words what the rows show, so a change to a drawing needs a matching
// change here.
const Picture bat{bat_rows, "A bat with its wings spread wide, big ears, round eyes and fangs."};
const Picture snake{snake_rows,
                    "A snake's head with its jaws wide open, showing its fangs and forked tongue."};
const Picture minotaur{
    minotaur_rows,
    "A muscular bull-headed monster with horns, holding a great axe upright beside it."};

}  // namespace thornwallowtrail::pictures
