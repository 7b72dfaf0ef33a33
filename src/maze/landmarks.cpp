/*
 * Gives the maze rooms with events of their own their commands: things to find, a lever, doors and
 * two fixed monsters. A room first rolls for an encounter and, if the player lives, matches the
 * command against its table; plain moves go through walk and so through the map. What has happened
 * is kept in status flags that other rooms may read, such as pull_lever_down, set in Nineteen and
 * read on the way up from Thirteen. A fight reports death through the room's dead flag, which has
 * to be checked before moving on.
 */
#include <array>
#include <cstddef>

#include "maze/pictures.h"
#include "maze/rooms.h"

namespace thornwallowtrail {

namespace {

// The rooms with events run their own tables after the encounter roll.
template <class Room, std::size_t N>
Task<NextScene> handle(Room& room, const std::array<Row<Room>, N>& rows,
                       const std::string& command) {
    // The roll itself does not set same_scene, so it is set here, ahead of the early return.
    room.same_scene = true;
    // In a room whose map row is calm, such as TwentySeven or Exit, this gives false without a
    // roll.
    const bool killed = co_await encounter_killed(room, command);
    if (killed)
        co_return stays();
    // Rows and command are held by reference across the awaits, so both must outlive the task. The
    // tables do, being globals; the command is the caller's to keep alive.
    NextScene next = co_await first_match<Room>(room, rows, command);
    co_return next;
}

// The "has shield" flag stops a second find, while fights and the weapon menu ask for the carried
// item "shield". Both are therefore set together.
void find_shield(BaseScene& s) {
    s.say("On the wall of the maze you see a shield!!! That will be very useful");
    s.io().show(pictures::shield);
    s.take("shield");
    s.set_game_status("has shield", true);
}

using ThreeRow = Row<Three>;
const std::array three_rows{
    ThreeRow{equals("look"), look},
    ThreeRow{equals("u"), go_way<Way::u>},
    ThreeRow{equals("d"), go_way<Way::d>},
    ThreeRow{equals("r"),
             [](Three& s) {
                 // The first "r" finds the shield and still walks on to Seven within the same
                 // command.
                 if (!s.is_set("has shield"))
                     find_shield(s);
                 return walk(s, Way::r);
             }},
    ThreeRow{equals("l"), go_way<Way::l>},
    ThreeRow{contains("leave"), says(leave_message)},
    ThreeRow{equals("hint"), says(hint_text)},
    ThreeRow{anything(), says("You cant do that")},
};

using ThirteenRow = Row<Thirteen>;
const std::array thirteen_rows{
    ThirteenRow{equals("look"),
                [](Thirteen& s) {
                    // The viper fight comes before the table, so this line is reached only once
                    // "giant viper dead" is set.
                    s.say("The giant viper lies dead on the floor");
                    return look(s);
                }},
    ThirteenRow{equals("l"), go_way<Way::l>},
    ThirteenRow{equals("r"), go_way<Way::r>},
    ThirteenRow{equals("d"), go_way<Way::d>},
    // Through the open door or to the locked one, as the lever stands.
    ThirteenRow{equals("u"), go_way<Way::u>},
    ThirteenRow{contains("leave"), says(leave_message)},
    ThirteenRow{equals("hint"), says(hint_text)},
    ThirteenRow{anything(), says("You cant do that")},
};

// No flag records a win, so each "u" that gets past the encounter roll starts a new fight.
Task<NextScene> past_the_minotaur(Seventeen& s) {
    co_await s._fight_minotaur();
    // Without this check a player killed in the fight would still walk on to Eighteen.
    if (s.dead)
        co_return stays();
    co_return walk(s, Way::u);
}

using SeventeenRow = Row<Seventeen>;
const std::array seventeen_rows{
    SeventeenRow{equals("look"), look},
    SeventeenRow{equals("u"), past_the_minotaur},
    SeventeenRow{equals("l"), go_way<Way::l>},
    SeventeenRow{equals("d"), go_way<Way::d>},
    SeventeenRow{contains("leave"), says(leave_message)},
    SeventeenRow{equals("hint"), says(hint_text)},
    SeventeenRow{anything(), says("You cant do that")},
};

using NineteenRow = Row<Nineteen>;
const std::array nineteen_rows{
    NineteenRow{equals("look"), look},
    NineteenRow{equals("pull lever"),
                [](Nineteen& s) {
                    // The first pull finds pull_lever_down unset, so down becomes true and the way
                    // up from Thirteen opens; the second pull makes it false and locks it again.
                    // The two flags are always written as opposites, while pull_lever stays true
                    // from the first pull on.
                    bool down = !s.is_set("pull_lever_down");
                    s.set_game_status("pull_lever_down", down);
                    s.set_game_status("pull_lever_up", !down);
                    s.say(down ? "The lever moves down" : "The lever moves up");
                    s.set_game_status("pull_lever", true);
                    return stays();
                }},
    NineteenRow{equals("d"), go_way<Way::d>},
    NineteenRow{contains("leave"), says(leave_message)},
    NineteenRow{equals("hint"), says(hint_text)},
    NineteenRow{anything(), says("You cant do that")},
};

Task<void> find_knife(BaseScene& s) {
    s.say(
        "You notice something glinting on the floor... you stoop to pick it up. You find... "
        "(press enter)");
    co_await s.io().pause();
    s.say("A Knife!");
    s.io().show(pictures::knife);
    s.take("knife");
    s.inc_score(2, "have_knife");
    // Keeps left_past_the_knife from finding the knife again; the weapon menu goes by the carried
    // item instead.
    s.set_game_status("have_knife", true);
}

// The first "l" finds the knife and then walks on to TwentyEightKnife; later ones walk straight
// there.
Task<NextScene> left_past_the_knife(TwentySeven& s) {
    if (!s.is_set("have_knife"))
        co_await find_knife(s);
    co_return walk(s, Way::l);
}

using TwentySevenRow = Row<TwentySeven>;
const std::array twenty_seven_rows{
    TwentySevenRow{equals("look"), look},
    TwentySevenRow{equals("l"), left_past_the_knife},
    TwentySevenRow{equals("r"), go_way<Way::r>},
    TwentySevenRow{equals("u"), go_way<Way::u>},
    TwentySevenRow{contains("leave"), says(leave_message)},
    TwentySevenRow{equals("hint"), says(hint_text)},
    TwentySevenRow{anything(), says("You cant do that")},
};

constexpr std::array<std::string_view, 4> peek_finds{"A cockroach", "slime", "a dead rat", "dust"};

// Shared by two rows of treasure_rows, so that finding the treasure and peeking afterwards answer
// to the same phrases. It must stand above that table, because globals in one file are initialised
// from top to bottom.
const Match gap =
    contains_any_of({"look gap", "look hole", "tap wall", "punch wall", "examine wall"});

Task<NextScene> peek_through_the_gap(Treasure& s) {
    s.say("You peer through the hole and find... (press enter)");
    co_await s.io().pause();
    // The draw counts from 1 and the array from 0: a draw of 1 shows the cockroach, a draw of 4
    // the dust.
    s.say(peek_finds[s.io().draw(1, 4) - 1]);
    co_return stays();
}

using TreasureRow = Row<Treasure>;
// The guarded gap row must come before the plain one. While "treasure" is unset it wins and hands
// out the treasure and 5 points; afterwards its guard fails and the same phrase falls through to
// the peek.
const std::array treasure_rows{
    TreasureRow{equals("look"), look},
    TreasureRow{equals("look wall"), says("You notice that there is a gap in part of the wall!")},
    TreasureRow{gap, [](const Treasure& s) { return !s.is_set("treasure"); },
                [](Treasure& s) {
                    s.say("You look through the hole in the wall and find some treasure!!!");
                    s.take("treasure");
                    s.inc_score(5, "treasure");
                    s.set_game_status("treasure", true);
                    s.io().show(pictures::treasure);
                    return stays();
                }},
    TreasureRow{gap, peek_through_the_gap},
    TreasureRow{equals("u"), go_way<Way::u>},
    TreasureRow{contains("leave"), says(leave_message)},
    TreasureRow{equals("hint"), says(hint_text)},
    TreasureRow{anything(), says("You cant do that")},
};

Task<NextScene> through_the_door(Exit& s) {
    s.clear();
    s.say("You come across a door - could this be the exit to the maze!!!");
    s.io().blank();
    s.io().show(pictures::door);
    s.io().blank();
    s.say("You walk through the door and...");
    s.say("press Enter...");
    co_await s.io().pause();
    // Set only after the player has pressed Enter, just before the map leads on to LeavePlane.
    s.set_game_status("out_maze", true);
    co_return walk(s, Way::u);
}

using ExitRow = Row<Exit>;
const std::array exit_rows{
    ExitRow{equals("look"), look},
    ExitRow{equals("u"), through_the_door},
    ExitRow{equals("d"), go_way<Way::d>},
    ExitRow{contains("leave"), says(leave_message)},
    ExitRow{equals("hint"), says(hint_text)},
    ExitRow{anything(), says("You cant do that")},
};

using LockedRow = Row<LockedExit>;
// Here "leave" goes back to Thirteen instead of being refused. This room's map row has no ways at
// all, so the table must not use go_way: a typed "d" ends at anything().
const std::array locked_rows{
    LockedRow{equals("look"), look},
    LockedRow{contains_any_of({"go back", "leave", "turn around", "walk back", "retreat"}),
              [](LockedExit& s) { return s.go<Thirteen>(); }},
    LockedRow{contains_any_of({"open door", "push", "kick", "shoot", "stab", "ram", "punch"}),
              says("The door doesnt budge")},
    LockedRow{equals("hint"), says(hint_text)},
    LockedRow{anything(), says("You cant do that")},
};

}  // namespace

Task<NextScene> Three::apply_action(const std::string& command) {
    return handle(*this, three_rows, command);
}

// Does not use handle, because the viper has to be met between the roll and the table. The first
// command typed here can thus bring two fights, and it is still carried out if the player survives
// both.
Task<NextScene> Thirteen::apply_action(const std::string& command) {
    same_scene = true;
    const bool killed = co_await encounter_killed(*this, command);
    if (killed)
        co_return stays();
    if (!is_set("giant viper dead")) {
        co_await _fight_snake();
        // Fought once, whatever the outcome.
        set_game_status("giant viper dead", true);
        if (dead)
            co_return stays();
    }
    NextScene next = co_await first_match<Thirteen>(*this, thirteen_rows, command);
    co_return next;
}

// Differs from the random viper in its first number, 15 against 2, and in its name; the 8 and 5
// are the same for both.
Task<void> Thirteen::_fight_snake() {
    return _do_the_fight(
        std::make_unique<Snake>(io(), 15, "Giant Viper", "Fangs", "strikes", 8, 5, have("shield")),
        *this);
}

Task<NextScene> Seventeen::apply_action(const std::string& command) {
    return handle(*this, seventeen_rows, command);
}

Task<void> Seventeen::_fight_minotaur() {
    return _do_the_fight(
        std::make_unique<Minotaur>(io(), 100, "Minotaur", "Axe", "swings", 15, 12, have("shield")),
        *this);
}

void Nineteen::describe() {
    say("You see a lever");
    io().show(pictures::lever);
    DeadEndTop::describe();
}

Task<NextScene> Nineteen::apply_action(const std::string& command) {
    return handle(*this, nineteen_rows, command);
}

Task<NextScene> TwentySeven::apply_action(const std::string& command) {
    return handle(*this, twenty_seven_rows, command);
}

Task<NextScene> Treasure::apply_action(const std::string& command) {
    return handle(*this, treasure_rows, command);
}

Task<NextScene> Exit::apply_action(const std::string& command) {
    return handle(*this, exit_rows, command);
}

// Replaces the description of the Passage it derives from, whereas Nineteen adds to that of its
// base.
void LockedExit::describe() {
    clear();
    say("You come across a door - could this be the exit to the maze!!! You push and push but the "
        "door is locked!");
    io().blank();
    io().show(pictures::door);
    io().blank();
}

Task<NextScene> LockedExit::apply_action(const std::string& command) {
    return handle(*this, locked_rows, command);
}

}  // namespace thornwallowtrail
