#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "maze/maze_scene.h"

namespace thornwallowtrail {

// The four ways a maze room can be left, each typed as its letter.
enum class Way : std::size_t { u, d, l, r };

// Where one way out of a room leads: usually a neighbour built by class, but
// also a trap or the gate that the lever opens.
using Step = NextScene (*)(BaseScene& from);

// A room's row of the map.
struct MapRow {
    std::string_view room;
    bool rolls;                 // a command typed here first rolls for an encounter
    std::array<Step, 4> exits;  // by Way; nullptr: no such way
};

// The row of the named room; every maze room has one.
const MapRow& map_row(std::string_view room);

// Takes the way the room's row gives; the room must have it.
NextScene walk(BaseScene& room, Way way);

// The encounter roll, in a room whose row says it rolls. True if the player
// died in it, and then nothing else of the command happens.
Task<bool> encounter_killed(MazeScene& room, const std::string& command);

// The commands every room answers: "look", its ways, "leave", "hint".
Task<NextScene> follow_map(BaseScene& room, const std::string& command);

inline constexpr std::string_view leave_message =
    "You cant leave, you are in a maze, you must keep going...";
inline constexpr std::string_view hint_text =
    "Chin up, stay positive, you are sure the end is just around the corner.";

// Row effects that fit the command table of any room.
template <Way way>
inline constexpr auto go_way = [](auto& room) { return walk(room, way); };
inline constexpr auto look = [](auto& room) {
    room.describe();
    return stays();
};

}  // namespace thornwallowtrail
