/*
 * Plays the jungle floor and the tree above it, each from its own table of rows. apply_action
 * hands the player's command to first_match with the scene's table, where words and an optional
 * guard pick the row that speaks, scores, changes the game's state or moves on. Climbing leads
 * back and forth between the two scenes, and a working radio call from either one leads to Plane.
 * Both tables share the pocket matcher and the check for the radio, so a radio found on the floor
 * also counts up the tree.
 */
#include "surface/jungle.h"

#include <array>

#include "surface/pictures.h"
#include "surface/plane.h"

namespace thornwallowtrail {

namespace {

// Both parts have to be there: "look in pocket" fits, a bare "look" does not.
const Match pocket_search = contains("look") && contains_any_of({"pocket", "clothes"});

// Does not check whether the radio is already held, so a row that calls it has to be guarded with
// no_radio, or the find is played again.
void find_radio(BaseScene& s) {
    s.say("You find a 2 way radio in your pocket!");
    s.inc_score(1, "radio");
    s.take("radio");
}

bool has_radio(const BaseScene& s) {
    return s.have("radio");
}
bool no_radio(const BaseScene& s) {
    return !s.have("radio");
}

using Floor = Row<InitialScene>;
// Order decides between rows with the same words. For "use radio" the rescue needs radio and
// batteries, the next row only the radio, and the third has no guard and is left for a player
// without one. An unguarded row moved up would hide the others.
const std::array floor_rows{
    Floor{equals("look"),
          [](InitialScene& s) {
              s.clear();
              s.say("There are trees all around you. Too thick to move.");
              s.io().blank();
              s.my_picture();
              return stays();
          }},
    Floor{equals("look tree"),
          says("There are all kinds of interesting trees totally blocking your view.")},
    Floor{contains("climb"),
          [](InitialScene& s) {
              s.say("you climb the nearest tree and see your plane smoking in the distance");
              s.inc_score(1, "climb");
              return s.go<InTree>();
          }},
    Floor{pocket_search, [](const InitialScene& s) { return no_radio(s); },
          [](InitialScene& s) {
              s.say("You find a 2 way radio in your pocket!");
              // The rescue row below and the woodsman's trade both test this status, so its name
              // has to stay the same in all of them.
              s.set_game_status("radio_has_batteries", true);
              s.inc_score(1, "radio");
              s.take("radio");
              return stays();
          }},
    Floor{pocket_search, [](const InitialScene& s) { return has_radio(s); },
          says("Your pocket has some fluff in it")},
    Floor{contains_any_of({"use radio", "activate radio", "talk on radio", "push button on radio"}),
          [](const InitialScene& s) { return has_radio(s) && s.is_set("radio_has_batteries"); },
          [](InitialScene& s) {
              s.say(
                  "You radio your plane for help... you co-pilot is in the plane, he is injured "
                  "seriously but is still alive!");
              s.inc_score(5, "copilot");
              s.say(
                  "He bravely rescues you and takes you into the plan... but after saving you "
                  "dies tragically...");
              s.say("You are inside your plane");
              return s.go<Plane>();
          }},
    Floor{contains_any_of({"use radio", "activate radio", "talk on radio", "push button on radio"}),
          [](const InitialScene& s) { return has_radio(s); },
          says("The radio doesnt work for some reason?")},
    Floor{contains_any_of({"use radio", "activate radio", "talk on radio", "push button on radio"}),
          says("You really wish you had a radio :(")},
    Floor{equals("hint"),
          says("You cant see anything from down here, if only you could get a better view...")},
    Floor{anything(), says("You cant do that")},
};

using Tree = Row<InTree>;
// The pocket rows stand before the looser "radio" rows. Without a radio, "look in pocket for
// radio" therefore finds it, where the other order would only answer with a wish for one.
const std::array tree_rows{
    Tree{equals("look"),
         [](InTree& s) {
             s.describe();
             return stays();
         }},
    Tree{equals("look plane"),
         [](InTree& s) {
             s.say("You notice that your co-pilot is still alive in the plane!");
             s.inc_score(1, "look copilot");
             return stays();
         }},
    Tree{contains("climb"), [](InTree& s) { return s.go<InitialScene>(); }},
    Tree{contains("jump"),
         [](InTree& s) {
             s.say(
                 "From way up here your jump down is deadly. You fall hard hitting your head "
                 "and die");
             // Death is only a flag on the scene; the row still returns stays() like one that
             // leaves the player alive.
             s.dead = true;
             return stays();
         }},
    Tree{equals("hint"),
         says("If only you had a way to contact someone. Didnt the company give you "
              "something...")},
    // Unlike the search on the floor, this one does not mark the radio as
    // holding batteries.
    Tree{pocket_search, [](const InTree& s) { return no_radio(s); },
         [](InTree& s) {
             find_radio(s);
             return stays();
         }},
    Tree{pocket_search, [](const InTree& s) { return has_radio(s); },
         says("Your pocket has some fluff in it")},
    Tree{contains("radio"), [](const InTree& s) { return has_radio(s); },
         [](InTree& s) {
             // Possession is enough up here: unlike on the floor, the guard does not ask for
             // batteries, so a radio found in the tree works too.
             s.say("You radio your plane for help and your co-pilot finds you!");
             s.inc_score(5, "copilot");
             s.say(
                 "You are inside your plane. Your co-pilot is injured and after saving you "
                 "dies...");
             return s.go<Plane>();
         }},
    Tree{contains("radio"), says("You really wish you had a radio :(")},
    Tree{anything(), says("You cant do that")},
};

}  // namespace

void InitialScene::describe() {
    clear();
    say("Thick jungle is all around");
    io().blank();
    my_picture();
}

// Public because the "look" row, which is no member, draws it as well. It starts with an empty
// line of its own, so after the callers' blank there are two above the picture.
void InitialScene::my_picture() {
    io().blank();
    io().show(pictures::jungle);
}

Task<NextScene> InitialScene::apply_action(const std::string& command) {
    same_scene = true;
    return first_match<InitialScene>(*this, floor_rows, command);
}

void InTree::describe() {
    say("Your plane is just out of reach");
}

Task<NextScene> InTree::apply_action(const std::string& command) {
    same_scene = true;
    return first_match<InTree>(*this, tree_rows, command);
}

}  // namespace thornwallowtrail
