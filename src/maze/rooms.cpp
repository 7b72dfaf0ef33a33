/*
 * Holds the map of the maze and moves the player by it. Each room has one row, whose ways out are
 * functions: to builds the next scene, axe_trap kills on the spot and lever_gate chooses by the
 * lever. The row is found at run time by the room's class_name, which must therefore equal the
 * name the row was built from. A room without events leaves its command to follow_map, whose table
 * is guarded by the same rows, so a new connection there needs only a change to the map.
 */
#include "maze/rooms.h"

#include <algorithm>
#include <stdexcept>
#include <type_traits>

#include "maze/entrance.h"
#include "maze/pictures.h"
#include "surface/plane.h"

namespace thornwallowtrail {

namespace {

// Gives each target room a plain function of its own, whose address fits Step and can stand in the
// constexpr map.
template <class Room>
NextScene to(BaseScene& from) {
    return from.go<Room>();
}

// Returns stays() instead of a new scene: the player dies in the room he was about to leave, and
// the dead flag is set on that room.
NextScene axe_trap(BaseScene& room) {
    room.io().show(pictures::axe);
    room.say("You step forward, the floor sinks down for a second and an axe swings down, a trap!");
    room.dead = true;
    return stays();
}

// Up from Thirteen: the open door while the lever is down, else the locked one.
NextScene lever_gate(BaseScene& from) {
    // A lever not yet pulled leaves the flag unset, so the locked door is what the player meets
    // first.
    if (from.is_set("pull_lever_down"))
        return from.go<Exit>();
    return from.go<LockedExit>();
}

constexpr Step none = nullptr;
// Governs the random encounter only; the viper and the Minotaur are started by their rooms,
// whatever stands here.
constexpr bool rolls = true;
constexpr bool calm = false;

// A row of the map, checked against the room's class: the kind must be the
// class it derives from, and only the entrance scenes are no maze scenes.
template <class Room, class Kind>
constexpr MapRow place(bool roll, Step u, Step d, Step l, Step r) {
    static_assert(std::is_base_of_v<Kind, Room>);
    // Passes when exactly one side holds. A maze room entered with the kind BaseScene makes both
    // true, and the map does not compile.
    static_assert(std::is_same_v<Kind, BaseScene> != std::is_base_of_v<MazeScene, Room>);
    // The order u, d, l, r must match the values of Way, 0 to 3, which are used as the index into
    // exits.
    return MapRow{Room::name, roll, {u, d, l, r}};
}

// clang-format off
constexpr std::array maze_map{
    //    room              kind                   roll   "u"               "d"               "l"                   "r"
    // The way in from StartMaze is an enter phrase.
    place<StartMaze,        BaseScene>(            calm,  none,             none,             none,                 none),
    place<EnterMaze,        BaseScene>(            calm,  none,             to<StartMaze>,    to<Eleven>,           to<One>),
    place<One,              LeftBendBottom>(       rolls, to<Two>,          none,             to<EnterMaze>,        none),
    place<Two,              Passage>(              rolls, to<Three>,        to<One>,          none,                 none),
    place<Three,            FourWay>(              rolls, to<Five>,         to<Two>,          to<Four>,             to<Seven>),
    place<Four,             RightBendBottom>(      rolls, to<Nineteen>,     none,             none,                 to<Three>),
    place<Five,             TRight>(               rolls, to<Eight>,        to<Three>,        none,                 axe_trap),
    place<Seven,            LeftBendBottom>(       rolls, axe_trap,         none,             to<Three>,            none),
    place<Eight,            LeftBend>(             rolls, none,             to<Five>,         to<Nine>,             none),
    place<Nine,             TUp>(                  rolls, to<Ten>,          none,             to<Thirteen>,         to<Eight>),
    place<Ten,              RightBend>(            rolls, none,             to<Nine>,         none,                 axe_trap),
    place<Eleven,           TUp>(                  rolls, to<Twelve>,       none,             to<TwentyTwo>,        to<EnterMaze>),
    place<Twelve,           LeftBend>(             rolls, none,             to<Eleven>,       to<TwentyOne>,        none),
    place<Thirteen,         FourWay>(              rolls, lever_gate,       to<Fifteen>,      to<Fourteen>,         to<Nine>),
    place<Fourteen,         RightBend>(            rolls, none,             to<Sixteen>,      none,                 to<Thirteen>),
    place<Fifteen,          LeftBendBottom>(       rolls, to<Thirteen>,     none,             to<Sixteen>,          none),
    place<Sixteen,          TRight>(               rolls, to<Fourteen>,     to<TwentyThree>,  none,                 to<Fifteen>),
    // Seventeen's way up is guarded by the Minotaur.
    place<Seventeen,        TLeft>(                rolls, to<Eighteen>,     to<TwentyFive>,   to<TwentySix>,        none),
    place<Eighteen,         DeadEndTop>(           calm,  none,             to<Seventeen>,    none,                 none),
    place<Nineteen,         DeadEndTop>(           rolls, none,             to<Four>,         none,                 none),
    place<TwentyOne,        FourWay>(              rolls, to<TwentyThree>,  to<TwentyTwo>,    to<TwentyNine>,       to<Twelve>),
    place<TwentyTwo,        RightBendBottom>(      rolls, to<TwentyOne>,    none,             none,                 to<Eleven>),
    place<TwentyThree,      FourWay>(              rolls, to<Sixteen>,      to<TwentyOne>,    to<TwentyFive>,       to<TwentyFour>),
    place<TwentyFour,       DeadEndRight>(         rolls, none,             none,             to<TwentyThree>,      none),
    place<TwentyFive,       TUp>(                  rolls, to<Seventeen>,    none,             to<TwentySeven>,      to<TwentyThree>),
    place<TwentySix,        RightBend>(            rolls, none,             to<TwentySeven>,  none,                 to<Seventeen>),
    place<TwentySeven,      TUp>(                  calm,  to<TwentySix>,    none,             to<TwentyEightKnife>, to<TwentyFive>),
    place<TwentyEightKnife, DeadEndLeft>(          rolls, none,             none,             none,                 to<TwentySeven>),
    place<TwentyNine,       RightBend>(            rolls, none,             to<Treasure>,     none,                 to<TwentyOne>),
    place<Treasure,         DeadEndBottomTreasure>(rolls, to<TwentyNine>,   none,             none,                 none),
    // Exit's way up is the way out of the maze.
    place<Exit,             Passage>(              calm,  to<LeavePlane>,   to<Thirteen>,     none,                 none),
    // LockedExit's way back to Thirteen is a retreat phrase.
    place<LockedExit,       Passage>(              calm,  none,             none,             none,                 none),
};
// clang-format on

template <Way way>
bool has_way(const BaseScene& room) {
    // Tells a missing way from a real one before walk calls it. One has no way down, so "d" typed
    // there fails this guard and falls through to "You cant do that".
    return map_row(room.class_name()).exits[static_cast<std::size_t>(way)] != nullptr;
}

using Common = Row<BaseScene>;
// For rooms without a table of their own. The guards let one table serve rooms of different
// shapes, and anything() must stay last to catch the ways that a room lacks.
const std::array common_rows{
    Common{equals("look"), look},
    Common{equals("u"), has_way<Way::u>, go_way<Way::u>},
    Common{equals("d"), has_way<Way::d>, go_way<Way::d>},
    Common{equals("l"), has_way<Way::l>, go_way<Way::l>},
    Common{equals("r"), has_way<Way::r>, go_way<Way::r>},
    Common{contains("leave"), says(leave_message)},
    Common{equals("hint"), says(hint_text)},
    Common{anything(), says("You cant do that")},
};

}  // namespace

// A room that is not in the map is a mistake in the program and not in the player's input, hence
// the logic_error. The reference returned points into the constant map and stays valid for the
// whole run.
const MapRow& map_row(std::string_view room) {
    auto it = std::find_if(maze_map.begin(), maze_map.end(),
                           [room](const MapRow& r) { return r.room == room; });
    if (it == maze_map.end())
        throw std::logic_error("no maze room " + std::string(room));
    return *it;
}

NextScene walk(BaseScene& room, Way way) {
    // Calls through the pointer unchecked, so a way that is none must not get here. The common
    // rows ask has_way first, and the rooms with their own tables list only ways that their map
    // row has. A way added to such a table needs its entry in the map as well.
    return map_row(room.class_name()).exits[static_cast<std::size_t>(way)](room);
}

Task<bool> encounter_killed(MazeScene& room, const std::string& command) {
    if (!map_row(room.class_name()).rolls)
        co_return false;
    // The qualified name is needed: a plain call would reach the room's own override, which in a
    // room such as Three calls this function again, without end.
    co_await room.MazeScene::apply_action(command);
    // Reads the room's flag, which a roll without a duel leaves as it was.
    co_return room.dead;
}

// Takes a BaseScene so that EnterMaze, which is no MazeScene, can use it too. It does not roll for
// an encounter; a room that wants the roll has to await encounter_killed first and stop if that
// gives true.
Task<NextScene> follow_map(BaseScene& room, const std::string& command) {
    return first_match<BaseScene>(room, common_rows, command);
}

}  // namespace thornwallowtrail
