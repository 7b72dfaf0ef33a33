#include "maze/tiles.h"

namespace thornwallowtrail {

void print_tile(Io& io, const TileText& tile) {
    io.say(tile.heading);
    io.blank();
    for (std::string_view line : tile.diagram) io.say(line);
    io.blank();
    io.say("You can: ");
    for (std::string_view option : tile.options) io.say(option);
}

namespace tiles {

const TileText four_way{
    "You come to a 4 way junction (you are the \"#\")",
    {"_| |_", "_ # _", " | | "},
    {"\"u\" : Go up", "\"r\" : go right", "\"l\" : go left", "\"d\" : go down"},
};
const TileText t_up{
    "You come to a T junction (you are the \"#\")",
    {"_| |_", "  # ", "-----"},
    {"\"r\" : go right", "\"l\" : go left", "\"u\" : go up"},
};
const TileText t_down{
    "You come to a T junction (you are the \"#\")",
    {"_____", "_ # _", " | | "},
    {"\"r\" : go right", "\"l\" : go left", "\"d\" : go down"},
};
const TileText t_left{
    "You come to an exit on the left and it continues straight on (you are the \"#\")",
    {"_| | ", "_ #| ", " | | "},
    {"\"u\" : go up", "\"l\" : go left", "\"d\" : go down"},
};
const TileText t_right{
    "You come to an exit on the right and it continues straight on (you are the \"#\")",
    {" | |_ ", " |# _ ", " | | "},
    {"\"u\" : go up", "\"r\" : go right", "\"d\" : go down"},
};
const TileText left_bend{
    "You come to an exit on the left (you are the \"#\")",
    {"___ ", "_ #|", " | | "},
    {"\"l\" : go left", "\"d\" : go down"},
};
const TileText left_bend_bottom{
    "You come to an exit on the left (you are the \"#\")",
    {"_| | ", "  #|", "---"},
    {"\"l\" : go left", "\"u\" : go up"},
};
const TileText right_bend_bottom{
    "You come to an exit on the right (you are the \"#\")",
    {" | |_ ", " |# ", "  ---"},
    {"\"r\" : go right", "\"u\" : go up"},
};
const TileText right_bend{
    "You come to an exit on the right (you are the \"#\")",
    {"  ___ ", " |# _", " | | "},
    {"\"r\" : go right", "\"d\" : go down"},
};
const TileText passage{
    "You continue in the passage (you are the \"#\")",
    {" | | ", " |#|", " | | "},
    {"\"u\" : go up", "\"d\" : go down"},
};
const TileText dead_end_top{
    "You reach a dead end (you are the \"#\")",
    {"  ___ ", " | # |", " |   | "},
    {"\"d\" : go down"},
};
const TileText dead_end_bottom_treasure{
    "You reach a dead end (you are the \"#\")",
    {" | # |", " |   | ", "  /--     "},
    {"\"u\" : go up"},
};
const TileText dead_end_left{
    "You reach a dead end (you are the \"#\")",
    {"  ____ ", " | # ", "  ---- "},
    {"\"r\" : go right"},
};
const TileText dead_end_right{
    "You reach a dead end (you are the \"#\")",
    {"  ____ ", "    # |", "  ---- "},
    {"\"l\" : go left"},
};

}  // namespace tiles

}  // namespace thornwallowtrail
