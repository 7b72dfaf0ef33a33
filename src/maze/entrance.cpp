/*
 * Runs the two scenes at the mouth of the maze. The first answers phrases from its own table,
 * which leads into the maze or back to the cave. The second hands its command to follow_map, so
 * its ways out come from the maze map. Neither calls encounter_killed, so no monster is rolled for
 * here.
 */
#include "maze/entrance.h"

#include <array>

#include "maze/map.h"
#include "maze/pictures.h"
#include "maze/rooms.h"
#include "surface/mountains.h"

namespace thornwallowtrail {

namespace {

using Start = Row<StartMaze>;
// The first row that matches answers, so anything() has to stay last. A command holding both
// "enter" and "leave" goes into the maze.
const std::array start_rows{
    Start{equals("look"), look},
    Start{contains_any_of({"enter", "go in", "walk in", "go inside"}),
          [](StartMaze& s) {
              s.say("You take a deep breath and walk into the maze...");
              return s.go<EnterMaze>();
          }},
    Start{contains("leave"), [](StartMaze& s) { return s.go<Cave>(); }},
    Start{equals("hint"),
          says("The maze looks scary... but on the other hand are there any other choices?")},
    Start{anything(), says("You cant do that")},
};

}  // namespace

void StartMaze::describe() {
    say("Yup... this could definitely be a maze");
    io().blank();
    io().show(pictures::maze_entrance);
    io().blank();
    say("You notice writing on the wall:");
    io().blank();
    say("THIS DEADLY MAZE, THROUGH TWISTS AND TURNS, CONTAINS AN EXIT FOR YOUR PLEASURE ");
    say("IF YOU SURVIVE BEFORE YOU GET OUTSIDE, YOU MAY EVEN FIND SOME TREASURE!");
}

Task<NextScene> StartMaze::apply_action(const std::string& command) {
    same_scene = true;
    return first_match<StartMaze>(*this, start_rows, command);
}

// The same junction as a T open to the left, the right and down, but no
// monster ever comes here.
void EnterMaze::describe() {
    print_tile(io(), tiles::t_down);
}

Task<NextScene> EnterMaze::apply_action(const std::string& command) {
    same_scene = true;
    return follow_map(*this, command);
}

}  // namespace thornwallowtrail
