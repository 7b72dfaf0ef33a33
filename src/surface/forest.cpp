/*
 * Plays three linked scenes, the clearing, the cabin and the garden with the goat, each from its
 * own table of rows. Flowers taken in the cabin reveal the cupboard's code and are then fed to the
 * goat for bullets and a torch, while the code yields the gun. Progress lives in carried items and
 * named flags, which one scene sets and another reads, so a key must be spelled the same in each
 * place. Handlers that need the player's input are coroutines; the others answer at once.
 */
#include "surface/forest.h"

#include <array>
#include <string>

#include "surface/pictures.h"
#include "surface/plane.h"
#include "surface/woodsman.h"

namespace thornwallowtrail {

namespace {

// The one combination of the cupboard: the paper under the flowers shows it
// and the lock compares against it.
constexpr std::string_view cupboard_code = "58039";

bool wolf_shot(const Forest& s) {
    return s.is_set("wolf_dead");
}
// A humour of 2 is not yet enough and leaves the choice to the rows below; 3 opens the door to
// HappyOgre.
bool woodsman_amused(const Forest& s) {
    return s.number("giant_humour") >= 3;
}
// Carrying the map is itself the sign that the trade is over; no separate flag is read.
bool traded_already(const Forest& s) {
    return s.have("map");
}

using Clearing = Row<Forest>;
// The rows for "1" run from the latest stage of the story to the earliest. With the wolf dead and
// the humour at 3, two conditions hold at once, so the HappyOgre row must stand before the Ogre
// one. The row for "1" without a condition comes after them, as it would otherwise take every
// visit.
const std::array forest_rows{
    Clearing{equals("look"),
             [](Forest& s) {
                 s.describe();
                 return stays();
             }},
    Clearing{equals("look cabin"), says("The cabin looks charming")},
    // The cabin door: who is at home depends on how far the story has come.
    Clearing{equals("1"), traded_already,
             says("No need to go in there any more, you have what you need from the woodsman.")},
    Clearing{equals("1"), woodsman_amused, [](Forest& s) { return s.go<HappyOgre>(); }},
    Clearing{equals("1"), wolf_shot, [](Forest& s) { return s.go<Ogre>(); }},
    Clearing{equals("1"), [](Forest& s) { return s.go<Cabin>(); }},
    Clearing{equals_any_of({"leave", "2"}), [](Forest& s) { return s.go<LeavePlane>(); }},
    Clearing{equals("hint"),
             says("Go in the cabin! ... then again you remember little red riding hood...")},
    Clearing{anything(), says("You cant do that")},
};

// Both tests count: the flag still holds once the goat has eaten the flowers and they are no
// longer carried, so they cannot be picked a second time.
bool flowers_on_table(const Cabin& s) {
    return !s.is_set("taken_flowers") && !s.have("flowers");
}

void take_flowers(Cabin& s) {
    s.say("You take the flowers and notice a piece of paper in the empty vase");
    s.say(std::string("The paper says: \"").append(cupboard_code).append("\""));
    s.set_game_status("taken_flowers", true);
    s.inc_score(2, "flowers");
    s.take("flowers");
    // Described only after take(), so that have("flowers") is true and the picture shown is the
    // one without flowers.
    s.describe();
}

// The next line typed is taken as the code, not as a command. Nothing checks that the paper was
// read, so a player who knows the code may use it at once; a wrong one costs nothing and can be
// followed by another try.
Task<NextScene> try_cupboard(Cabin& s) {
    // The gun in hand marks the cupboard as emptied, which keeps it from being handed out again.
    if (s.have("gun")) {
        s.say("The cuboard is now empty");
        co_return stays();
    }
    s.say("The cupboard has a combination lock on it... what code do you try?");
    const std::string code = co_await s.io().read_line();
    if (code != cupboard_code) {
        s.say("No good... wrong code!");
        co_return stays();
    }
    s.inc_score(2, "gun");
    s.take("gun");
    s.say("The cupboard swings open...");
    s.io().show(pictures::shotgun);
    s.say("You help yourself to the shotgun... pity its not loaded :(");
    co_return stays();
}

using Room = Row<Cabin>;
// A row whose condition fails is passed over: once the flowers are gone, "take flowers" runs on to
// the last row and gets "You cant do that". Where commands overlap the earlier row wins, so "sit
// and take flowers" only sits down.
const std::array cabin_rows{
    Room{equals("look"),
         [](Cabin& s) {
             s.describe();
             return stays();
         }},
    Room{equals("look cabin"),
         [](Cabin& s) {
             s.say("The cabin looks as charming from the inside and it does from the outside.");
             s.say("Chair, table, cupboard and door leading off");
             return stays();
         }},
    Room{equals("look chair"), says("The chair is just right")},
    Room{contains_any_of({"sit", "sit down", "use chair"}), says("Aaaaaaah... comfortable")},
    Room{equals("look table"),
         says("A lovely bunch of flowers and an empty fruit bowl sit on the table")},
    Room{equals("look bowl"), says("The bowl is empty... pitty, you are hungry")},
    Room{equals("look window"), says("The view is amazing!")},
    Room{equals("look flowers"), says("The flowers look beautiful")},
    Room{equals("look door"), says("The door looks unlocked")},
    Room{equals("open door"),
         [](Cabin& s) {
             s.say(
                 "You walk through the door to the back garden where you are greeted by a "
                 "goat.");
             return s.go<Goat>();
         }},
    Room{contains_any_of({"get flowers", "take flowers"}), flowers_on_table,
         [](Cabin& s) {
             take_flowers(s);
             return stays();
         }},
    Room{equals("leave"), [](Cabin& s) { return s.go<Forest>(); }},
    Room{contains_any_of({"look cupboard", "open cupboard"}), try_cupboard},
    Room{equals("hint"), says("Wood cabins like this one are usually owned by dangeous woodsmen")},
    Room{anything(), says("You cant do that")},
};

// Shared by two rows of goat_rows, one for a player with flowers and one for a player without, so
// both accept the same wordings. It must be defined before that table, which is built from it when
// the program starts.
const Match feeding_flowers = contains_any_of(
    {"give flowers", "offer flowers", "feed goat with flowers", "feed goat flowers"});

bool has_flowers(const Goat& s) {
    return s.have("flowers");
}

Task<NextScene> feed_goat(Goat& s) {
    s.say(
        "The goat takes the flowers greedily, allowing you to open the store cupboard. You "
        "find...");
    s.say("press enter...");
    // Items, points and flag all change after this wait, so an exception out of it leaves the
    // flowers with the player and the goat still unfed.
    co_await s.io().pause();
    s.say("a torch with no batteries and some shot gun bullets!");
    s.take("bullets");
    s.take("torch");
    s.inc_score(3, "bullets");
    // Cabin::describe() reads this flag: with the flowers dropped on the next line, it alone keeps
    // them out of the cabin's picture.
    s.set_game_status("fed_goat", true);
    // Without flowers has_flowers() fails, so feeding again reaches the refusing row and gives no
    // second set of bullets.
    s.drop("flowers", true);
    co_return stays();
}

using Garden = Row<Goat>;
// "feed goat" is matched whole, so "feed goat flowers" passes it and reaches the feeding rows. Of
// those, the one with the condition must come first, or the refusal would answer even a player who
// has flowers.
const std::array goat_rows{
    Garden{equals("look"),
           [](Goat& s) {
               s.describe();
               return stays();
           }},
    Garden{equals("feed goat"), says("What are you going to feed the goat with?")},
    Garden{feeding_flowers, has_flowers, feed_goat},
    Garden{feeding_flowers, says("You dont have any flowers")},
    Garden{contains_any_of({"hit", "kick", "punch", "stroke", "ride", "pet"}),
           [](Goat& s) {
               s.say("The goat doesnt like that! He butts you a good shot. Ow!");
               // Not limited to one time: each such command costs another 4.
               s.damage(4);
               return stays();
           }},
    Garden{equals("hint"), says("You need to get that goat to move somehow.")},
    Garden{equals("leave"), [](Goat& s) { return s.go<Cabin>(); }},
    Garden{anything(), says("You cant do that")},
};

}  // namespace

void Forest::describe() {
    say("You find a cabin in the wood");
    io().show(pictures::forest);
    say("Directions:");
    // The numbers offered here are the commands "1" and "2" in forest_rows; change both together.
    say("1: Cabin");
    say("2: Back to Plane");
    io().blank();
}

Task<NextScene> Forest::apply_action(const std::string& command) {
    same_scene = true;
    return first_match<Forest>(*this, forest_rows, command);
}

void Cabin::describe() {
    say("The cabin is empty");
    io().blank();
    // The flowers are gone from the table while the player carries them and after the goat has had
    // them; the two tests cover one stage each.
    if (is_set("fed_goat") || have("flowers")) {
        io().blank();
        io().show(pictures::cabin_without_flowers);
    } else {
        io().show(pictures::cabin_with_flowers);
    }
    io().blank();
}

Task<NextScene> Cabin::apply_action(const std::string& command) {
    same_scene = true;
    return first_match<Cabin>(*this, cabin_rows, command);
}

void Goat::describe() {
    // The bullets come from the cupboard behind the goat, so carrying them stands for a goat
    // already fed.
    if (have("bullets")) {
        say("The goat is munching away");
    } else {
        say("The goat looks at you in surprise. You can see a store cupboard behind the goat. "
            "But the goat looks like it wont budge.");
    }
    io().blank();
    io().show(pictures::goat);
    io().blank();
}

Task<NextScene> Goat::apply_action(const std::string& command) {
    same_scene = true;
    return first_match<Goat>(*this, goat_rows, command);
}

}  // namespace thornwallowtrail
