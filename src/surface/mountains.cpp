/*
 * Plays the mountain foot and the wolf's cave, two scenes tied together by the "wolf_dead" status.
 * While the wolf lives the player can walk in and out; the shot that kills it also closes the
 * entrance, so both tables then answer differently. From there the torch leads on into the maze.
 * Bullets and torch batteries are statuses set before the player gets this far, and without the
 * batteries a loaded gun means death.
 */
#include "surface/mountains.h"

#include <array>

#include "maze/entrance.h"
#include "surface/pictures.h"
#include "surface/plane.h"

namespace thornwallowtrail {

namespace {

// Kept in the game's status rather than in Cave, because Mountains has to know it too.
bool wolf_dead(const BaseScene& s) {
    return s.is_set("wolf_dead");
}

using Foot = Row<Mountains>;
// The guarded "1" has to come before the plain one: with the wolf dead it keeps the player out,
// otherwise the command falls through to go<Cave>().
const std::array foot_rows{
    Foot{equals("look"),
         [](Mountains& s) {
             s.say("The cave dominates your view");
             s.describe();
             return stays();
         }},
    Foot{equals("look cave"), says("The cave looks dangerous")},
    // The rockfall of the shot seals the cave from outside for good.
    Foot{equals("1"), [](const Mountains& s) { return wolf_dead(s); },
         says("The entrance to the cave is blocked because of the rock fall. Anyways, you dont "
              "want to go back in there, it was nasty!")},
    Foot{equals("1"), [](Mountains& s) { return s.go<Cave>(); }},
    Foot{equals("2"), [](Mountains& s) { return s.go<LeavePlane>(); }},
    Foot{equals("hint"), says("Wouldnt go in that cave if I were you")},
    Foot{anything(), says("You cant do that")},
};

// Relies on its row to check that the gun is held and the wolf alive. There are three outcomes: no
// bullets changes nothing, bullets without torch batteries kill the player, and only bullets with
// batteries mark the wolf as dead.
void shoot(Cave& s) {
    if (!s.is_set("gun_loaded")) {
        s.say("Your gun has no bullets... darn!");
        return;
    }
    s.say(
        "With a mighty bang you slay the wolf! The huge explosion causes a rockfall blocking "
        "the exit to the cave!");
    // Survival asks only where the batteries are, not whether the torch is held.
    if (!s.is_set("torch_has_batteries")) {
        s.say(
            "Without any light it is hopeless, you search for what seems like days and "
            "eventually you starve to death trying to find a way out.");
        s.dead = true;
        return;
    }
    // Set on the surviving path alone. From here on the row's guard refuses another shot, although
    // "gun_loaded" stays set.
    s.set_game_status("wolf_dead", true);
}

// The first missing condition gives the answer, so a player without a torch hears about that even
// with the wolf in front of him. Only torch, batteries and a dead wolf together reach the maze;
// each other branch ends in stays().
NextScene use_torch(Cave& s) {
    if (!s.have("torch")) {
        s.say("Yes a torch would be soooo useful right now!");
    } else if (!s.is_set("torch_has_batteries")) {
        s.say("The torch has no batteries... its useless!");
    } else if (!wolf_dead(s)) {
        s.say("No time to use the torch - there is a deadly wolf in front of you!");
    } else {
        s.inc_score(2, "used_torch");
        s.say(
            "You switch on the torch and notice what looks like a tunnel, you walk closer and "
            "stumble into what looks like a maze!!!");
        return s.go<StartMaze>();
    }
    return stays();
}

using Den = Row<Cave>;
// Several rows hold only while the wolf lives. Once it is dead, "kill" and "shoot" drop through to
// the last row, as does "shoot" without a gun, while "look" and "leave" are caught by their
// guarded rows first.
const std::array den_rows{
    Den{equals("look"), [](const Cave& s) { return wolf_dead(s); },
        says("You cant see anything except for the dead wolf lying on the floor. The rest of the "
             "cave is pitch black")},
    Den{equals("look"),
        [](Cave& s) {
            s.describe();
            return stays();
        }},
    Den{contains_any_of({"kill", "attack", "touch", "kick", "stroke"}),
        [](const Cave& s) { return !wolf_dead(s); },
        [](Cave& s) {
            s.say("The wolf takes one swift bite and you die!");
            s.dead = true;
            return stays();
        }},
    Den{equals("leave"), [](const Cave& s) { return wolf_dead(s); },
        says("There seems to be no way out!")},
    Den{equals("leave"), [](Cave& s) { return s.go<Mountains>(); }},
    Den{contains_any_of({"shoot", "use gun", "fire"}),
        [](const Cave& s) { return s.have("gun") && !wolf_dead(s); },
        [](Cave& s) {
            shoot(s);
            return stays();
        }},
    Den{contains_any_of({"use torch", "turn on torch", "switch on torch"}), use_torch},
    Den{equals("hint"), says("There is no taming that wolf")},
    Den{anything(), says("You cant do that")},
};

}  // namespace

// The numbers shown here are the commands foot_rows compares with, so a new direction needs a
// change in both places.
void Mountains::describe() {
    io().show(pictures::mountain);
    for (std::string_view line : {"", "Directions:", "1: Cave", "2: Back to Plane", ""}) {
        say(line);
    }
}

Task<NextScene> Mountains::apply_action(const std::string& command) {
    same_scene = true;
    return first_match<Mountains>(*this, foot_rows, command);
}

// Returns early for a dead wolf, so that its picture is shown only while it is a threat.
void Cave::describe() {
    if (wolf_dead(*this)) {
        say("The cave is dark");
        return;
    }
    say("The cave is home to a fierce wolf!!!");
    io().blank();
    io().show(pictures::wolf);
}

Task<NextScene> Cave::apply_action(const std::string& command) {
    same_scene = true;
    return first_match<Cave>(*this, den_rows, command);
}

}  // namespace thornwallowtrail
