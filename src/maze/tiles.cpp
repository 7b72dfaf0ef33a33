/*
 * Holds the text and drawings that maze rooms show on entry, and the one routine that prints them.
 * A room's describe() passes the tile of its kind to print_tile, which sends each part to Io in a
 * fixed order. The tiles are constant and shared by every room of a kind, so an edit to one shows
 * in all of them. They carry no game state and take no part in moving the player.
 */
#include "maze/tiles.h"

namespace thornwallowtrail {

// A tile with four options makes six say calls: the heading, the prompt and one for each option,
// in list order. With an empty list the prompt would still be printed.
void print_tile(Io& io, const TileText& tile) {
    io.say(tile.heading);
    io.blank();
    io.show(tile.diagram);
    io.blank();
    io.say("You can: ");
    for (std::string_view option : tile.options) io.say(option);
}

namespace tiles {

namespace {

// Each drawing has exactly three rows: a fourth would not compile, and a missing one would become
// an empty row. A bar beside the "#" is a wall, and a side without one is open.
constexpr std::array<std::string_view, 3> four_way_diagram{"_| |_", "_ # _", " | | "};
constexpr std::array<std::string_view, 3> t_up_diagram{"_| |_", "  # ", "-----"};
constexpr std::array<std::string_view, 3> t_down_diagram{"_____", "_ # _", " | | "};
constexpr std::array<std::string_view, 3> t_left_diagram{"_| | ", "_ #| ", " | | "};
constexpr std::array<std::string_view, 3> t_right_diagram{" | |_ ", " |# _ ", " | | "};
constexpr std::array<std::string_view, 3> left_bend_diagram{"___ ", "_ #|", " | | "};
constexpr std::array<std::string_view, 3> left_bend_bottom_diagram{"_| | ", "  #|", "---"};
constexpr std::array<std::string_view, 3> right_bend_bottom_diagram{" | |_ ", " |# ", "  ---"};
constexpr std::array<std::string_view, 3> right_bend_diagram{"  ___ ", " |# _", " | | "};
constexpr std::array<std::string_view, 3> passage_diagram{" | | ", " |#|", " | | "};
constexpr std::array<std::string_view, 3> dead_end_top_diagram{"  ___ ", " | # |", " |   | "};
// The last row differs from the plain floors of the other drawings; neither the tile's description
// nor its options mention this.
constexpr std::array<std::string_view, 3> dead_end_bottom_treasure_diagram{" | # |", " |   | ",
                                                                           "  /--     "};
constexpr std::array<std::string_view, 3> dead_end_left_diagram{"  ____ ", " | # ", "  ---- "};
constexpr std::array<std::string_view, 3> dead_end_right_diagram{"  ____ ", "    # |", "  ---- "};

}  // namespace

// These have external linkage only because tiles.h declares them extern; a namespace-level const
// is otherwise local to its file. The options vector is filled at run time during static
// initialization, so static initializers in other files must not rely on these tiles.
const TileText four_way{
    "You come to a 4 way junction (you are the \"#\")",
    {four_way_diagram,
     "A junction where paths lead up, down, left and right, with you at its centre."},
    {"\"u\" : Go up", "\"r\" : go right", "\"l\" : go left", "\"d\" : go down"},
};
const TileText t_up{
    "You come to a T junction (you are the \"#\")",
    {t_up_diagram, "A junction where paths lead left, right and up, with you where they meet."},
    {"\"r\" : go right", "\"l\" : go left", "\"u\" : go up"},
};
const TileText t_down{
    "You come to a T junction (you are the \"#\")",
    {t_down_diagram, "A junction where paths lead left, right and down, with you where they meet."},
    {"\"r\" : go right", "\"l\" : go left", "\"d\" : go down"},
};
const TileText t_left{
    "You come to an exit on the left and it continues straight on (you are the \"#\")",
    {t_left_diagram,
     "A passage running up and down with an opening on its left, and you beside the opening."},
    {"\"u\" : go up", "\"l\" : go left", "\"d\" : go down"},
};
// Five and Sixteen both print this tile, so the axe trap on Five's way right is not given away
// here.
const TileText t_right{
    "You come to an exit on the right and it continues straight on (you are the \"#\")",
    {t_right_diagram,
     "A passage running up and down with an opening on its right, and you beside the opening."},
    {"\"u\" : go up", "\"r\" : go right", "\"d\" : go down"},
};
const TileText left_bend{
    "You come to an exit on the left (you are the \"#\")",
    {left_bend_diagram, "A bend in the passage joining the left and down, with you at the corner."},
    {"\"l\" : go left", "\"d\" : go down"},
};
// The "bottom" bends put the corner at the lower end, so they offer up where the plain bends offer
// down.
const TileText left_bend_bottom{
    "You come to an exit on the left (you are the \"#\")",
    {left_bend_bottom_diagram,
     "A bend in the passage joining the left and up, with you at the corner."},
    {"\"l\" : go left", "\"u\" : go up"},
};
const TileText right_bend_bottom{
    "You come to an exit on the right (you are the \"#\")",
    {right_bend_bottom_diagram,
     "A bend in the passage joining the right and up, with you at the corner."},
    {"\"r\" : go right", "\"u\" : go up"},
};
const TileText right_bend{
    "You come to an exit on the right (you are the \"#\")",
    {right_bend_diagram,
     "A bend in the passage joining the right and down, with you at the corner."},
    {"\"r\" : go right", "\"d\" : go down"},
};
const TileText passage{
    "You continue in the passage (you are the \"#\")",
    {passage_diagram, "A straight passage running up and down, with you in it."},
    {"\"u\" : go up", "\"d\" : go down"},
};
const TileText dead_end_top{
    "You reach a dead end (you are the \"#\")",
    {dead_end_top_diagram, "A dead end closed above you, open only downwards."},
    {"\"d\" : go down"},
};
const TileText dead_end_bottom_treasure{
    "You reach a dead end (you are the \"#\")",
    {dead_end_bottom_treasure_diagram, "A dead end closed below you, open only upwards."},
    {"\"u\" : go up"},
};
// Dead ends are named after the closed side, not the open one: this one offers only right.
const TileText dead_end_left{
    "You reach a dead end (you are the \"#\")",
    {dead_end_left_diagram, "A dead end closed to your left, open only to the right."},
    {"\"r\" : go right"},
};
const TileText dead_end_right{
    "You reach a dead end (you are the \"#\")",
    {dead_end_right_diagram, "A dead end closed to your right, open only to the left."},
    {"\"l\" : go left"},
};

}  // namespace tiles

}  // namespace thornwallowtrail
