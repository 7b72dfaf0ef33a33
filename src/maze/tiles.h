#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "maze/maze_scene.h"

namespace thornwallowtrail {

// What a room of one kind prints on entering: a heading, a three-line
// diagram of the junction with the player as "#" (a picture), and the ways on
// offer.
struct TileText {
    std::string_view heading;
    Picture diagram;
    std::vector<std::string_view> options;
};

void print_tile(Io& io, const TileText& tile);

namespace tiles {
extern const TileText four_way;
extern const TileText t_up;
extern const TileText t_down;
extern const TileText t_left;
extern const TileText t_right;
extern const TileText left_bend;
extern const TileText left_bend_bottom;
extern const TileText right_bend_bottom;
extern const TileText right_bend;
extern const TileText passage;
extern const TileText dead_end_top;
extern const TileText dead_end_bottom_treasure;
extern const TileText dead_end_left;
extern const TileText dead_end_right;
}  // namespace tiles

// The kinds of maze room. Each only describes itself; all rooms of one kind
// look alike.

// A four-way junction: up, right, left and down.
class FourWay : public MazeScene {
public:
    using MazeScene::MazeScene;
    void describe() override { print_tile(io(), tiles::four_way); }
};

// A T junction open to the left, the right and up.
class TUp : public MazeScene {
public:
    using MazeScene::MazeScene;
    void describe() override { print_tile(io(), tiles::t_up); }
};

// A T junction open to the left, the right and down.
class TDown : public MazeScene {
public:
    using MazeScene::MazeScene;
    void describe() override { print_tile(io(), tiles::t_down); }
};

// A straight passage, up and down, with an exit on the left.
class TLeft : public MazeScene {
public:
    using MazeScene::MazeScene;
    void describe() override { print_tile(io(), tiles::t_left); }
};

// A straight passage, up and down, with an exit on the right.
class TRight : public MazeScene {
public:
    using MazeScene::MazeScene;
    void describe() override { print_tile(io(), tiles::t_right); }
};

// A bend joining the left and down.
class LeftBend : public MazeScene {
public:
    using MazeScene::MazeScene;
    void describe() override { print_tile(io(), tiles::left_bend); }
};

// A bend joining the left and up.
class LeftBendBottom : public MazeScene {
public:
    using MazeScene::MazeScene;
    void describe() override { print_tile(io(), tiles::left_bend_bottom); }
};

// A bend joining the right and up.
class RightBendBottom : public MazeScene {
public:
    using MazeScene::MazeScene;
    void describe() override { print_tile(io(), tiles::right_bend_bottom); }
};

// A bend joining the right and down.
class RightBend : public MazeScene {
public:
    using MazeScene::MazeScene;
    void describe() override { print_tile(io(), tiles::right_bend); }
};

// A straight passage, up and down.
class Passage : public MazeScene {
public:
    using MazeScene::MazeScene;
    void describe() override { print_tile(io(), tiles::passage); }
};

// A dead end, open downwards.
class DeadEndTop : public MazeScene {
public:
    using MazeScene::MazeScene;
    void describe() override { print_tile(io(), tiles::dead_end_top); }
};

// A dead end, open upwards.
class DeadEndBottomTreasure : public MazeScene {
public:
    using MazeScene::MazeScene;
    void describe() override { print_tile(io(), tiles::dead_end_bottom_treasure); }
};

// A dead end, open to the right.
class DeadEndLeft : public MazeScene {
public:
    using MazeScene::MazeScene;
    void describe() override { print_tile(io(), tiles::dead_end_left); }
};

// A dead end, open to the left.
class DeadEndRight : public MazeScene {
public:
    using MazeScene::MazeScene;
    void describe() override { print_tile(io(), tiles::dead_end_right); }
};

}  // namespace thornwallowtrail
