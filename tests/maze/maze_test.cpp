/*
 * Checks the ordinary rooms and the chance encounters in them. One table holds the whole map, and
 * the map tests type each letter in each room and compare the outcome with that table, both
 * forwards and back. The encounter tests script the draws in the exact order the game asks for
 * them: the encounter roll, the kind of monster, then for each blow a draw to hit and, if it hits,
 * one for damage. A draw too many or too few shifts the ones after it, so a change in that order
 * breaks these tests even when the printed text is the same.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "combat/pictures.h"
#include "maze/entrance.h"
#include "maze/rooms.h"
#include "saves/restorable_scenes.h"
#include "support/session.h"

namespace thornwallowtrail::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

const std::string hint = "Chin up, stay positive, you are sure the end is just around the corner.";

// Puts the fixed parts around a diagram: a blank line after the heading, then a blank line and
// "You can: " before the options. The space at the end of that line is part of the expected text.
std::vector<std::string> tile(std::string heading, std::vector<std::string> diagram,
                              std::vector<std::string> options) {
    std::vector<std::string> lines{heading, ""};
    lines.insert(lines.end(), diagram.begin(), diagram.end());
    lines.insert(lines.end(), {"", "You can: "});
    lines.insert(lines.end(), options.begin(), options.end());
    return lines;
}

// Compares whole descriptions, so the order and case of the options count: the 4 way junction says
// "Go up" where the others say "go up", and each junction lists its ways in its own order.
TEST(MazeTiles, EachKindDrawsItsJunction) {
    const std::string t_junction = "You come to a T junction (you are the \"#\")";
    const std::string on_left = "You come to an exit on the left (you are the \"#\")";
    const std::string on_right = "You come to an exit on the right (you are the \"#\")";
    const std::string dead_end = "You reach a dead end (you are the \"#\")";
    struct Case {
        std::string_view room;  // one room of the kind
        std::vector<std::string> description;
    };
    const Case cases[] = {
        {"TwentyOne",
         tile("You come to a 4 way junction (you are the \"#\")", {"_| |_", "_ # _", " | | "},
              {"\"u\" : Go up", "\"r\" : go right", "\"l\" : go left", "\"d\" : go down"})},
        {"Nine", tile(t_junction, {"_| |_", "  # ", "-----"},
                      {"\"r\" : go right", "\"l\" : go left", "\"u\" : go up"})},
        {"EnterMaze", tile(t_junction, {"_____", "_ # _", " | | "},
                           {"\"r\" : go right", "\"l\" : go left", "\"d\" : go down"})},
        {"Seventeen",
         tile("You come to an exit on the left and it continues straight on (you are the \"#\")",
              {"_| | ", "_ #| ", " | | "},
              {"\"u\" : go up", "\"l\" : go left", "\"d\" : go down"})},
        {"Sixteen",
         tile("You come to an exit on the right and it continues straight on (you are the \"#\")",
              {" | |_ ", " |# _ ", " | | "},
              {"\"u\" : go up", "\"r\" : go right", "\"d\" : go down"})},
        {"Eight", tile(on_left, {"___ ", "_ #|", " | | "}, {"\"l\" : go left", "\"d\" : go down"})},
        {"One", tile(on_left, {"_| | ", "  #|", "---"}, {"\"l\" : go left", "\"u\" : go up"})},
        {"Four",
         tile(on_right, {" | |_ ", " |# ", "  ---"}, {"\"r\" : go right", "\"u\" : go up"})},
        {"Fourteen",
         tile(on_right, {"  ___ ", " |# _", " | | "}, {"\"r\" : go right", "\"d\" : go down"})},
        {"Two", tile("You continue in the passage (you are the \"#\")", {" | | ", " |#|", " | | "},
                     {"\"u\" : go up", "\"d\" : go down"})},
        {"Eighteen", tile(dead_end, {"  ___ ", " | # |", " |   | "}, {"\"d\" : go down"})},
        {"Treasure", tile(dead_end, {" | # |", " |   | ", "  /--     "}, {"\"u\" : go up"})},
        {"TwentyEightKnife", tile(dead_end, {"  ____ ", " | # ", "  ---- "}, {"\"r\" : go right"})},
        {"TwentyFour", tile(dead_end, {"  ____ ", "    # |", "  ---- "}, {"\"l\" : go left"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.room);
        Session s;
        s.entered(c.room)->describe();
        EXPECT_EQ(s.output(), c.description);
    }
}

// The map as the player walks it. "" is no way; "trap" an axe trap; "gate"
// the door beyond Thirteen; "fight" the Minotaur's way; "out" out of the maze.
struct Place {
    std::string_view room;
    // True when a command typed in the room draws one encounter roll, even if the room then
    // refuses the command.
    bool rolls;
    std::string_view u, d, l, r;
};
// The columns after the flag are up, down, left and right: from Three they lead to Five, Two, Four
// and Seven. StartMaze and LockedExit have no ways because they are left by phrases, not letters.
// A new room needs a row here, and its name must differ from the four special words, since the
// tests tell rooms from those words by looking the name up in this table.
const Place maze[] = {
    {"StartMaze", false, "", "", "", ""},
    {"EnterMaze", false, "", "StartMaze", "Eleven", "One"},
    {"One", true, "Two", "", "EnterMaze", ""},
    {"Two", true, "Three", "One", "", ""},
    {"Three", true, "Five", "Two", "Four", "Seven"},
    {"Four", true, "Nineteen", "", "", "Three"},
    {"Five", true, "Eight", "Three", "", "trap"},
    {"Seven", true, "trap", "", "Three", ""},
    {"Eight", true, "", "Five", "Nine", ""},
    {"Nine", true, "Ten", "", "Thirteen", "Eight"},
    {"Ten", true, "", "Nine", "", "trap"},
    {"Eleven", true, "Twelve", "", "TwentyTwo", "EnterMaze"},
    {"Twelve", true, "", "Eleven", "TwentyOne", ""},
    {"Thirteen", true, "gate", "Fifteen", "Fourteen", "Nine"},
    {"Fourteen", true, "", "Sixteen", "", "Thirteen"},
    {"Fifteen", true, "Thirteen", "", "Sixteen", ""},
    {"Sixteen", true, "Fourteen", "TwentyThree", "", "Fifteen"},
    {"Seventeen", true, "fight", "TwentyFive", "TwentySix", ""},
    {"Eighteen", false, "", "Seventeen", "", ""},
    {"Nineteen", true, "", "Four", "", ""},
    {"TwentyOne", true, "TwentyThree", "TwentyTwo", "TwentyNine", "Twelve"},
    {"TwentyTwo", true, "TwentyOne", "", "", "Eleven"},
    {"TwentyThree", true, "Sixteen", "TwentyOne", "TwentyFive", "TwentyFour"},
    {"TwentyFour", true, "", "", "TwentyThree", ""},
    {"TwentyFive", true, "Seventeen", "", "TwentySeven", "TwentyThree"},
    {"TwentySix", true, "", "TwentySeven", "", "Seventeen"},
    {"TwentySeven", false, "TwentySix", "", "TwentyEightKnife", "TwentyFive"},
    {"TwentyEightKnife", true, "", "", "", "TwentySeven"},
    {"TwentyNine", true, "", "Treasure", "", "TwentyOne"},
    {"Treasure", true, "TwentyNine", "", "", ""},
    {"Exit", false, "out", "Thirteen", "", ""},
    {"LockedExit", false, "", "", "", ""},
};

// Ties a typed letter to its column in Place through a pointer to member, so one loop can read the
// four columns. The opposite letter and its column go with it: for "u" these are "d" and Place::d,
// which is what the way back needs.
struct Letter {
    std::string_view letter;
    std::string_view Place::*way;
    std::string_view opposite;
    std::string_view Place::*way_back;
};
const Letter letters[] = {{"u", &Place::u, "d", &Place::d},
                          {"d", &Place::d, "u", &Place::u},
                          {"l", &Place::l, "r", &Place::r},
                          {"r", &Place::r, "l", &Place::l}};

// False for "" as well as for the special words, so it also filters out the letters that lead
// nowhere.
bool is_room(std::string_view name) {
    return std::any_of(std::begin(maze), std::end(maze),
                       [name](const Place& p) { return p.room == name; });
}

// One letter typed in a room on a fresh game whose giant viper is already
// dead; a rolling room's roll brings nothing.
struct Step {
    // The constructor plays the whole step, and a test then reads the members. The caller's flag
    // decides whether a draw of 1 is queued. If the flag says no and the room rolls after all,
    // there is no draw to give it. The letter may also be a full command line.
    Step(std::string_view name, std::string_view letter, bool rolls) {
        s.state->game_status.set("giant viper dead", true);
        // One Enter in reserve for the ways that stop and wait: out through the open door, and
        // left from TwentySeven, where the knife is picked up. Elsewhere it stays unread, which no
        // test of a Step checks.
        s.console.add_input({""});
        if (rolls)
            s.random.add({1});
        here = s.entered(name);
        next = s.act(*here, std::string(letter));
    }
    // Declared before the two scenes and therefore destroyed after them, so they do not outlive
    // the Session they were made from.
    Session s;
    std::unique_ptr<BaseScene> here;
    NextScene next;
};

TEST(MazeMap, EveryRoomGoesWhereTheMapSaysAndOffersExactlyThoseWays) {
    for (const Place& place : maze) {
        Session look;
        std::unique_ptr<BaseScene> shown = look.entered(place.room);
        EXPECT_EQ(shown->class_name(), place.room);
        shown->describe();
        std::set<std::string> offered;
        for (const std::string& line : look.output()) {
            // Picks out option lines such as "u" : go up, quotes included. Character 0 is the
            // quote, character 1 the letter, and the four from 2 on are the closing quote, a
            // space, a colon and a space. Headings and diagrams do not fit this pattern.
            if (line.size() > 4 && line.starts_with('"') && line.substr(2, 4) == "\" : ") {
                offered.insert(line.substr(1, 1));
            }
        }
        std::set<std::string> ways;
        for (const Letter& letter : letters) {
            SCOPED_TRACE(std::string(place.room) + " " + std::string(letter.letter));
            // Reads the column that the letter stands for; for "l" in Nine this gives Thirteen.
            std::string_view to = place.*letter.way;
            // Noted before the special cases are sorted out, so a trap, the gate and the
            // Minotaur's way must be offered to the player like any other way.
            if (!to.empty())
                ways.insert(std::string(letter.letter));
            if (to == "fight")
                continue;  // the Minotaur has tests of its own
            Step step(place.room, letter.letter, place.rolls);
            // The roll belongs to the command and not to the move, so a refused letter costs one
            // draw too.
            EXPECT_EQ(step.s.random.ranges().size(), place.rolls ? 1u : 0u);
            EXPECT_EQ(step.here->dead, to == "trap");
            // A refusal and a trap both return null. They differ in the dead flag checked above
            // and in the refusal's text.
            if (to.empty() || to == "trap") {
                EXPECT_EQ(step.next, nullptr);
                if (to.empty()) {
                    EXPECT_EQ(step.s.output().back(), "You cant do that");
                }
                continue;
            }
            ASSERT_NE(step.next, nullptr);
            // A Step starts a fresh game in which the lever was not pulled, so the gate leads to
            // the locked door.
            std::string_view expected = to == "gate"  ? "LockedExit"
                                        : to == "out" ? "LeavePlane"
                                                      : to;
            EXPECT_EQ(step.next->class_name(), expected);
            EXPECT_FALSE(step.next->same_scene);
        }
        EXPECT_EQ(offered, ways) << place.room;
    }
}

// The room must be in the table. For any other name the search ends past the last row and there is
// nothing to refer to, so callers check is_room first.
const Place& place_of(std::string_view room) {
    return *std::find_if(std::begin(maze), std::end(maze),
                         [room](const Place& p) { return p.room == room; });
}

// Where the way back is a fight or the lever's gate, the tests of those take it.
TEST(MazeMap, EveryPassageLeadsBack) {
    for (const Place& place : maze) {
        for (const Letter& letter : letters) {
            std::string_view to = place.*letter.way;
            // StartMaze is passed over because it takes phrases such as "enter" and has no letter
            // for the way back.
            if (!is_room(to) || to == "StartMaze")
                continue;
            const Place& there = place_of(to);
            // Read from the room just reached. Up from Two leads to Three, and down from Three
            // must be Two again. Down from Eighteen reaches Seventeen, whose way up is the
            // Minotaur's, so that pair is left out.
            std::string_view way_back = there.*letter.way_back;
            if (way_back == "fight" || way_back == "gate")
                continue;
            SCOPED_TRACE(std::string(place.room) + " " + std::string(letter.letter));
            // Starts in the far room with a game of its own, so that room's flag decides about the
            // roll. A passage without a way back gives null and stops the test at the next line.
            Step back(to, letter.opposite, there.rolls);
            ASSERT_NE(back.next, nullptr);
            EXPECT_EQ(back.next->class_name(), place.room);
        }
    }
}

struct Walk {
    std::vector<std::string> commands;
    // Counts the commands typed in rooms that roll, not the rooms passed through.
    int rolls;
    std::string_view reaches;
};

// Unlike the single steps, these walks carry state from room to room. The way to the lever is
// EnterMaze, One, Two, Three, Four, Nineteen: five commands but four rolls, since EnterMaze does
// not roll. Pulling the lever and walking on to the door adds eight more, 12 in all. Without the
// pull there are 11, and the same letters end at LockedExit.
TEST(MazeMap, WalksFromTheEntranceJunction) {
    const std::vector<std::string> to_lever{"r", "u", "u", "l", "u"};
    std::vector<std::string> to_exit = to_lever;
    to_exit.insert(to_exit.end(), {"pull lever", "d", "r", "u", "u", "l", "l", "u"});
    std::vector<std::string> to_lock = to_lever;
    to_lock.insert(to_lock.end(), {"d", "r", "u", "u", "l", "l", "u"});
    std::vector<std::string> out = to_exit;
    // The open door does not roll, so neither the step through it nor the Enter it waits for adds
    // to the 12.
    out.insert(out.end(), {"u", ""});
    const Walk walks[] = {
        {to_lever, 4, "Nineteen"},
        {to_exit, 12, "Exit"},
        {to_lock, 11, "LockedExit"},
        {out, 12, "LeavePlane"},
        {{"l", "l", "u", "l", "d"}, 4, "Treasure"},
        {{"l", "l", "u", "u", "l", "l"}, 5, "TwentySeven"},
        {{"l", "l", "u", "u", "l", "u"}, 5, "Seventeen"},
    };
    for (const Walk& walk : walks) {
        SCOPED_TRACE(walk.reaches);
        Session s(std::vector<int>(walk.rolls, 1));
        // The giant viper has a test of its own.
        s.state->game_status.set("giant viper dead", true);
        std::unique_ptr<BaseScene> scene = s.make<EnterMaze>();
        s.play(scene, walk.commands);
        EXPECT_EQ(scene->class_name(), walk.reaches);
        // Catches a room that skips its roll; one that rolls too often would run out of draws
        // before the walk ends.
        EXPECT_EQ(s.random.unused(), 0u);
    }
}

TEST(MazeMap, RoomsAnswerTheCommonCommandsExactly) {
    // The phrase "leave" is found inside a longer line, but the single letters must match exactly:
    // "u " and " d" are refused because of the space. Capitals are not folded.
    const std::pair<std::string, std::string> cases[] = {
        {"hint", hint},
        {"please leave", "You cant leave, you are in a maze, you must keep going..."},
        {"Leave", "You cant do that"},
        {"u ", "You cant do that"},
        {" d", "You cant do that"},
        {"LOOK", "You cant do that"},
    };
    for (const Place& place : maze) {
        if (place.room == "StartMaze" || place.room == "LockedExit")
            continue;  // their own words
        for (const auto& [line, answer] : cases) {
            SCOPED_TRACE(std::string(place.room) + " '" + line + "'");
            Step step(place.room, line, place.rolls);
            EXPECT_EQ(step.next, nullptr);
            EXPECT_THAT(step.s.output(), ElementsAre(answer));
            // The flag stays true on a scene whose command led nowhere, while the map test expects
            // it to be false on a scene newly reached.
            EXPECT_TRUE(step.here->same_scene);
        }
    }
    Step look("Two", "look", true);
    EXPECT_EQ(look.s.output(),
              tile("You continue in the passage (you are the \"#\")", {" | | ", " |#|", " | | "},
                   {"\"u\" : go up", "\"d\" : go down"}));
}

TEST(MazeMap, CommandsTheLoopTakesNeverRoll) {
    Session s;  // any draw at all would fail the test
    std::unique_ptr<BaseScene> two = s.entered("Two");
    s.play(two, {"status", "help", "menu", "drop shield", "save game", "x"});
    // These commands are handled before the room sees them. If one got through, Two would ask for
    // its encounter roll, and asking for help could bring on a fight.
    EXPECT_THAT(s.random.ranges(), IsEmpty());
    EXPECT_EQ(two->class_name(), "Two");
}

// The encounter in a room: the command goes unanswered when the player dies.
struct Encounter {
    int roll;
    // The second draw, made only after a roll above ninety; it picks the monster.
    int kind;
    std::string intro;
    std::string name;
    int sure_hit;  // the lowest draw with which the monster hits
    // The damage that reaches the player, after the shield has taken its share.
    int power;
    bool shield;
};

TEST(MazeEncounters, RollAboveNinetyBringsAViperOnSevenOrMoreElseAGiantBat) {
    const std::string bat = "A Giant Bat swoops in from no-where what will you fight it with?";
    const std::string viper = "A Viper strikes from the shadows! What will you fight it with?";
    // The cases sit on the edges: 91 is the lowest roll that brings a monster, and 6 and 7 lie on
    // either side of the line between bat and viper. The first viper case draws 91, 7, then 5 for
    // a miss, 1 for the fists' miss, 6 for a hit and 8 for damage. With the shield the draw is
    // still 8 but only 5 arrives.
    const Encounter cases[] = {
        {91, 6, bat, "Giant Bat", 7, 2, false},  {100, 1, bat, "Giant Bat", 7, 2, false},
        {91, 7, viper, "Viper", 6, 8, false},    {96, 10, viper, "Viper", 6, 8, false},
        {93, 8, viper, "Viper", 6, 8 - 3, true},
    };
    for (const Encounter& c : cases) {
        SCOPED_TRACE(c.intro);
        // The monster misses with the draw below its sure hit, the fists miss,
        // then the monster hits as hard as it can and kills.
        Session s({c.roll, c.kind, c.sure_hit - 1, 1, c.sure_hit, c.shield ? 8 : c.power});
        // Life equals the damage to come, so the one hit kills and would not if it were a point
        // weaker.
        s.state->life = c.power;
        if (c.shield)
            s.state->items.set("shield", true);
        // The weapon, then an Enter after each of the three blows: miss, miss and the killing hit.
        s.console.add_input({"1", "", "", ""});
        std::unique_ptr<BaseScene> two = s.entered("Two");
        EXPECT_EQ(s.act(*two, "u"), nullptr);
        EXPECT_TRUE(two->dead);
        EXPECT_EQ(s.state->life, 0);
        std::vector<std::string> output = s.output();
        EXPECT_EQ(output.front(), c.intro);
        EXPECT_EQ(output.back(), "You life is now: 0");
        EXPECT_THAT(output, ::testing::Contains("The " + c.name + " HITs you for " +
                                                std::to_string(c.power) + " damage!"));
        EXPECT_EQ(s.console.unread(), 0u);
        EXPECT_EQ(s.random.unused(), 0u);
    }
}

TEST(MazeEncounters, RollOfNinetyOrLessBringsNothing) {
    for (int roll : {1, 90}) {
        Session s({roll});
        std::unique_ptr<BaseScene> two = s.entered("Two");
        NextScene next = s.act(*two, "u");
        // The move is carried out in the same call, so 90 still counts as a quiet roll.
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->class_name(), "Three");
        EXPECT_THAT(s.output(), IsEmpty());
    }
}

TEST(MazeEncounters, WholeFightReadsBlowByBlow) {
    // Roll 95, a bat; it hits for 2; fists hit for 2; it misses; fists hit again.
    Session s({95, 3, 7, 2, 6, 2, 1, 10, 2});
    std::unique_ptr<BaseScene> two = s.entered("Two");
    s.play(two, {"hint", "1", "", "", "", ""});
    // The typed "hint" comes first and its answer last, because the fight is fought to its end
    // before the command is carried out. The bat opens each round. Its attack line says "hits you"
    // even when the next line reports a miss, and the life left is shown only after it has really
    // hit.
    std::vector<std::string> expected{"> hint",
                                      "A Giant Bat swoops in from no-where what will you fight "
                                      "it with?"};
    expected.insert(expected.end(), pictures::bat.begin(), pictures::bat.end());
    expected.insert(expected.end(),
                    {"1: Fists",
                     "2: Gun",
                     "3: Torch",
                     "> 1",
                     "The Giant Bat swoops and hits you with its fangs",
                     "The Giant Bat HITs you for 2 damage!",
                     "Press enter...",
                     "> ",
                     "You life is now: 8",
                     "You swing your fists and attack the Giant Bat with your fists",
                     "You HIT the Giant Bat for 2 damage!",
                     "Press enter...",
                     "> ",
                     "The Giant Bat swoops and hits you with its fangs",
                     "The Giant Bat MISSES you!",
                     "Press enter...",
                     "> ",
                     "You swing your fists and attack the Giant Bat with your fists",
                     "You HIT the Giant Bat for 2 damage!",
                     "Press enter...",
                     "> ",
                     "You have slain the monster, well done! Lets hope thats the last of them...",
                     hint});
    EXPECT_EQ(s.console.transcript(), expected);
    EXPECT_EQ(s.state->life, 8);
    EXPECT_FALSE(two->dead);
    EXPECT_EQ(s.state->score, 0);
}

struct WeaponCase {
    std::vector<std::string> carried;
    std::string choice;
    std::vector<std::string> menu;
    // True when the choice is not on the menu, in which case the attack below is the fists'.
    bool refused;
    std::string attack;
    int sure_hit;  // the lowest draw with which the weapon hits
    int power;
};

// The numbers belong to the weapons and do not close up: with a shield and no knife the menu goes
// from 3 to 5. A choice must match its number exactly, so " 1" is refused although it ends in the
// same fists as "1".
TEST(MazeEncounters, WeaponMenuOffersWhatIsCarriedAndFistsForAnythingElse) {
    const std::vector<std::string> basic{"1: Fists", "2: Gun", "3: Torch"};
    const std::string fists = "You swing your fists and attack the Giant Bat with your fists";
    const WeaponCase cases[] = {
        {{}, "1", basic, false, fists, 6, 2},
        {{},
         "2",
         basic,
         false,
         "You shoot blindly into the dark and attack the Giant Bat with your gun",
         10,
         1},
        {{},
         "3",
         basic,
         false,
         "You swing your torch wildly and attack the Giant Bat with your torch",
         10,
         1},
        {{"knife"},
         "4",
         {"1: Fists", "2: Gun", "3: Torch", "4: Knife"},
         false,
         "You stab and attack the Giant Bat with your knife",
         3,
         4},
        {{"shield"},
         "5",
         {"1: Fists", "2: Gun", "3: Torch", "5: Shield"},
         false,
         "You slam and attack the Giant Bat with your shield",
         1,
         1},
        {{"knife", "shield"},
         "4",
         {"1: Fists", "2: Gun", "3: Torch", "4: Knife", "5: Shield"},
         false,
         "You stab and attack the Giant Bat with your knife",
         3,
         4},
        {{}, "4", basic, true, fists, 6, 2},
        {{"knife"}, "5", {"1: Fists", "2: Gun", "3: Torch", "4: Knife"}, true, fists, 6, 2},
        {{}, " 1", basic, true, fists, 6, 2},
        {{}, "", basic, true, fists, 6, 2},
        {{}, "fists", basic, true, fists, 6, 2},
    };
    for (const WeaponCase& c : cases) {
        SCOPED_TRACE("choice '" + c.choice + "'");
        Session s;
        for (const std::string& item : c.carried) s.state->items.set(item, true);
        // The bat never hits; the weapon misses once just below its sure hit,
        // then hits as hard as it can, which the bat just cannot take.
        s.random.add({1});
        // With fists the draws are 1 for the bat's miss, 5 for the fists' miss, 1 for the bat
        // again, then 6 to hit and 2 for damage. The shield hits with a 1, so there is no lower
        // draw to miss with and its fight lasts one round.
        if (c.sure_hit > 1)
            s.random.add({c.sure_hit - 1, 1});
        s.random.add({c.sure_hit, c.power});
        s.console.add_input({c.choice, "", "", "", ""});
        std::unique_ptr<BaseScene> two = s.entered("Two");
        // Starts the fight directly, so no encounter roll or kind is drawn and the first draw is
        // the bat's attack. The bat's life is the weapon's full damage, which one best hit just
        // uses up. The cast is unchecked and relies on Two being a MazeScene.
        s.finish(MazeScene::_do_the_fight(
            std::make_unique<Bat>(s.io, c.power, "Giant Bat", "fangs", "swoops", 2, 4),
            static_cast<MazeScene&>(*two)));

        std::vector<std::string> output = s.output();
        // Cuts off the introduction, which is one line, and the picture, so that the menu stands
        // at the front.
        output.erase(output.begin(), output.begin() + 1 + pictures::bat.size());
        std::vector<std::string> menu(output.begin(), output.begin() + c.menu.size());
        EXPECT_EQ(menu, c.menu);
        output.erase(output.begin(), output.begin() + c.menu.size());
        // After the menu is cut away too, the refusal has to be the very next line, or be absent
        // for a valid choice.
        EXPECT_EQ(output.front() == "That was not an option... fists it is...", c.refused);
        EXPECT_THAT(output, ::testing::Contains(c.attack));
        EXPECT_THAT(output, ::testing::Contains("You HIT the Giant Bat for " +
                                                std::to_string(c.power) + " damage!"));
        EXPECT_EQ(output.back(),
                  "You have slain the monster, well done! Lets hope thats the last of them...");
        EXPECT_EQ(s.random.unused(), 0u);
        EXPECT_EQ(s.state->life, 10);
        EXPECT_FALSE(two->dead);
    }
}

// The weapon is still asked for, but no blow follows: the two draws cover the roll and the kind,
// and the last line printed is the end of the menu. The player is marked dead without a line about
// the life left.
TEST(MazeEncounters, PlayerAlreadyAtNoLifeLosesAtOnce) {
    Session s({95, 1});
    s.state->life = 0;
    s.console.add_input({"2"});
    std::unique_ptr<BaseScene> two = s.entered("Two");
    EXPECT_EQ(s.act(*two, "u"), nullptr);
    EXPECT_TRUE(two->dead);
    EXPECT_EQ(s.state->life, 0);
    EXPECT_EQ(s.output().back(), "3: Torch");
}

}  // namespace
}  // namespace thornwallowtrail::test
