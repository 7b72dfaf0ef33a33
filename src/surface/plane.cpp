/*
 * Plays the wrecked plane and the crossroads outside it, from which the player reaches the forest,
 * the mountains and the cliff. Commands go through one table per scene, and the two scenes lead
 * into each other. What the player has done is kept as possessions and statuses, not in the
 * scenes, and changes what later looks show: a parachute taken, Stan buried, the maze left behind.
 */
#include "surface/plane.h"

#include <array>

#include "shell/pictures.h"
#include "surface/cliff.h"
#include "surface/forest.h"
#include "surface/mountains.h"
#include "surface/pictures.h"

namespace thornwallowtrail {

namespace {

// Holding the parachute is what marks the seat as searched, so no separate status is needed. The
// screen is cleared first for either answer.
void look_under_seat(Plane& s) {
    s.clear();
    if (s.have("parachute")) {
        s.say("Nothing interesting left under the seat");
        return;
    }
    s.say("You look under the seat and find a parachute!");
    s.print_chair();
    s.inc_score(2, "parachute");
    s.take("parachute");
}

using Wreck = Row<Plane>;
// Stan's rows list his name in both spellings beside "co-pilot". The exact "look plane", "look
// seat" and "look under seat" each get their own answer, and the unguarded anything() has to stay
// last or it would swallow the rows after it.
const std::array wreck_rows{
    Wreck{equals("look"),
          [](Plane& s) {
              s.describe();
              return stays();
          }},
    Wreck{equals("look plane"),
          [](Plane& s) {
              s.say(
                  "Standard passenger plane, with a standard huge hole through the engine. It "
                  "will never fly again.");
              s.say("The only things left unbroken are the seat and the roof.");
              // Reads the status that the bury row sets, so Stan is no longer on the floor after
              // his burial.
              if (!s.is_set("bury stan"))
                  s.say("The co-pilot Stan is dead on the floor.");
              return stays();
          }},
    Wreck{equals("look seat"), says("Its a normal plane seat. Strange its not also broken")},
    Wreck{contains_any_of({"look Stan", "look co-pilot", "look stan"}),
          says("Stan lies heroically in a slump on the floor. You only hope that you can be as "
               "brave as him.")},
    Wreck{contains_any_of({"search stan", "search Stan", "search co-pilot"}),
          says("You would never violate the memory of your friend by searching him!")},
    Wreck{contains_any_of({"bury Stan", "bury stan", "bury co-pilot"}),
          [](Plane& s) {
              s.say("A noble thing to do. You bury Stan in the jungle and return to your plane");
              s.inc_score(3, "bury stan");
              // The same text names the score entry and the status, but they are separate: the
              // "look plane" row depends on the status alone.
              s.set_game_status("bury stan", true);
              return stays();
          }},
    Wreck{equals("look under seat"),
          [](Plane& s) {
              look_under_seat(s);
              return stays();
          }},
    Wreck{contains_any_of({"exit plan", "leave"}), [](Plane& s) { return s.go<LeavePlane>(); }},
    Wreck{equals("hint"), says("There might be something useful in this cockpit...")},
    Wreck{anything(), says("You cant do that")},
};

using Crossroads = Row<LeavePlane>;
// Exact numbers, matching the directions LeavePlane::describe prints; renumbering one side alone
// would send the player to the wrong place.
const std::array crossroads_rows{
    Crossroads{equals("look"),
               [](LeavePlane& s) {
                   s.describe();
                   return stays();
               }},
    Crossroads{equals("1"), [](LeavePlane& s) { return s.go<Forest>(); }},
    Crossroads{equals("2"), [](LeavePlane& s) { return s.go<Plane>(); }},
    Crossroads{equals("3"),
               [](LeavePlane& s) {
                   // Mountains::describe does not clear the screen itself, so the crossroads text
                   // is removed here, before the sentence about the path.
                   s.clear();
                   s.say("You walk down a path to the mountains and come upon a cave");
                   return s.go<Mountains>();
               }},
    Crossroads{equals("4"), [](LeavePlane& s) { return s.go<Cliff>(); }},
    Crossroads{equals("hint"), says("You really need to go somewhere...")},
    Crossroads{anything(), says("You cant do that")},
};

}  // namespace

void Plane::describe() {
    print_plane(io());
}

// Public so that look_under_seat, a free function, can show the seat together with the find.
void Plane::print_chair() {
    io().blank();
    io().show(pictures::seat);
    io().blank();
}

Task<NextScene> Plane::apply_action(const std::string& command) {
    same_scene = true;
    return first_match<Plane>(*this, wreck_rows, command);
}

// Only the opening text depends on "out_maze"; picture and directions are the same either way. The
// status is read and not reset here, so later visits show the maze text again.
void LeavePlane::describe() {
    clear();
    if (is_set("out_maze")) {
        say("You made it out of the maze!!! Well done!!! A flood of fresh air and light fills you "
            "with joy!");
        say("You have come out of a tunnel in the ground that you didn\"t notice before and find "
            "yourself back at the mountains.");
    } else {
        say("It is beautiful out here, and you could enjoy it if you werent lost, tired and "
            "starving");
    }
    io().blank();
    io().show(pictures::crossroads);
    io().blank();
    for (std::string_view line :
         {"Directions:", "1: Forest", "2: Plane", "3: Mountains", "4: Cliff", ""}) {
        say(line);
    }
}

Task<NextScene> LeavePlane::apply_action(const std::string& command) {
    same_scene = true;
    return first_match<LeavePlane>(*this, crossroads_rows, command);
}

// Takes an Io rather than a scene, so it can be called where no scene is at hand. The crash
// picture comes from shell/pictures.h, not from the surface pictures.
void print_plane(Io& io) {
    io.blank();
    io.show(pictures::crash);
    io.blank();
}

}  // namespace thornwallowtrail
