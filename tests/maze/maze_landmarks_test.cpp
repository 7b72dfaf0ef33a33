/*
 * Plays the maze's special places, from the inscription at the entrance to the way out, each as a
 * small scripted game. A Session holds the game state, the random draws and the console; a test
 * prepares these, enters a room by name and sends it commands. The scene that comes back, or null
 * when the player stays or dies, is compared along with the printed lines, flags, items, life and
 * score. Draws are used in the order given, a room's encounter roll first where it has one. State
 * outlives the scene objects, so re-entering a room in the same Session shows what the game
 * remembers.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "maze/entrance.h"
#include "maze/pictures.h"
#include "maze/rooms.h"
#include "saves/restorable_scenes.h"
#include "support/session.h"

namespace thornwallowtrail::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

const std::string hint = "Chin up, stay positive, you are sure the end is just around the corner.";

std::vector<std::string> lines(std::initializer_list<std::string> head,
                               std::initializer_list<std::string> tail = {}) {
    std::vector<std::string> result(head);
    result.insert(result.end(), tail);
    return result;
}

// The picture's lines are spliced in one by one, so an expectation follows the picture when it is
// redrawn. An empty head puts the picture first, as the axe traps need.
std::vector<std::string> lines(std::initializer_list<std::string> head, const Picture& picture,
                               std::initializer_list<std::string> tail = {}) {
    std::vector<std::string> result(head);
    result.insert(result.end(), picture.begin(), picture.end());
    result.insert(result.end(), tail);
    return result;
}

// A null scene becomes the empty string, so a table can write "" for a command that keeps the
// player in place. Death gives null too, which is why the tests of dying also look at the dead
// flag.
std::string_view next_room(const NextScene& next) {
    return next ? next->class_name() : "";
}

struct Command {
    std::string line;
    std::string_view goes_to;  // "" to stay
    std::vector<std::string> output;
};

TEST(MazeEntrance, DescribesTheInscription) {
    Session s;
    s.make<StartMaze>()->describe();
    EXPECT_EQ(
        s.output(),
        lines({"Yup... this could definitely be a maze", ""}, pictures::maze_entrance,
              {"", "You notice writing on the wall:", "",
               "THIS DEADLY MAZE, THROUGH TWISTS AND TURNS, CONTAINS AN EXIT FOR YOUR PLEASURE ",
               "IF YOU SURVIVE BEFORE YOU GET OUTSIDE, YOU MAY EVEN FIND SOME TREASURE!"}));
}

// A known word may sit inside a longer one: "re-entering the dark" works like "enter". Case
// matters, so "Enter" is refused, and so is "d", which is a direction only once inside the maze.
TEST(MazeEntrance, EnterPhrasesLeadInAndLeaveBackToTheCave) {
    const std::vector<std::string> walk_in{"You take a deep breath and walk into the maze..."};
    const Command commands[] = {
        {"enter", "EnterMaze", walk_in},
        {"re-entering the dark", "EnterMaze", walk_in},
        {"go inside", "EnterMaze", walk_in},
        {"walk in", "EnterMaze", walk_in},
        {"go in", "EnterMaze", walk_in},
        {"leave", "Cave", {}},
        {"hint",
         "",
         {"The maze looks scary... but on the other hand are there any other choices?"}},
        {"Enter", "", {"You cant do that"}},
        {"d", "", {"You cant do that"}},
    };
    for (const Command& c : commands) {
        SCOPED_TRACE(c.line);
        Session s;
        NextScene next = s.act(*s.entered("StartMaze"), c.line);
        EXPECT_EQ(next_room(next), c.goes_to);
        EXPECT_EQ(s.output(), c.output);
    }
}

TEST(MazeTreasure, FirstLookThroughTheGapFindsTheTreasure) {
    // One encounter roll for each of the two commands, both too low to bring a monster.
    Session s({1, 1});
    std::unique_ptr<BaseScene> treasure = s.entered("Treasure");
    s.act(*treasure, "look wall");
    s.act(*treasure, "examine wall");
    EXPECT_EQ(s.output(), lines({"You notice that there is a gap in part of the wall!",
                                 "You look through the hole in the wall and find some treasure!!!",
                                 "Congrats! Your score is now: 5"},
                                pictures::treasure));
    EXPECT_TRUE(treasure->have("treasure"));
    EXPECT_TRUE(treasure->is_set("treasure"));
    EXPECT_EQ(s.state->score, 5);
}

TEST(MazeTreasure, LaterPeeksFindOneOfFourThingsAndNothingToKeep) {
    const std::pair<int, std::string_view> peeks[] = {
        {1, "A cockroach"}, {2, "slime"}, {3, "a dead rat"}, {4, "dust"}};
    const std::string_view phrases[] = {"look gap", "look hole", "tap wall", "punch wall"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(phrases[i]);
        Session s({1, peeks[i].first});
        // The flag says the treasure was found once, the item whether it is carried now. With the
        // flag set and the item false, a peek has to give one of the four lesser finds.
        s.state->game_status.set("treasure", true);
        s.state->items.set("treasure", false);  // found, then dropped
        s.console.add_input({"go on"});
        s.act(*s.entered("Treasure"), std::string(phrases[i]));
        // The transcript also holds the typed lines, marked "> ", which output leaves out. Here it
        // shows that the find is held back until the player has answered.
        EXPECT_THAT(s.console.transcript(),
                    ElementsAre("You peer through the hole and find... (press enter)", "> go on",
                                peeks[i].second));
        EXPECT_EQ(s.random.ranges().back(), std::pair(1, 4));
        // find gives a pointer, null when there is no entry. This passes only for an entry that
        // exists and is false, so the peek may neither remove it nor hand the treasure back.
        EXPECT_FALSE(s.state->items.find("treasure") == nullptr ||
                     *s.state->items.find("treasure"));
        EXPECT_EQ(s.state->score, 0);
    }
}

TEST(MazeKnife, FoundOnTheFirstWayLeftOnly) {
    Session s;  // TwentySeven never rolls
    s.console.add_input({"ok"});
    NextScene next = s.act(*s.entered("TwentySeven"), "l");
    EXPECT_EQ(next_room(next), "TwentyEightKnife");
    EXPECT_EQ(s.console.transcript(),
              lines({"You notice something glinting on the floor... you stoop to pick it up. You "
                     "find... (press enter)",
                     "> ok", "A Knife!"},
                    pictures::knife, {"Congrats! Your score is now: 2"}));
    EXPECT_TRUE(s.state->game_status.find("have_knife") != nullptr);

    // Drops the knife but leaves have_knife in place. The second way left then prints nothing and
    // adds no points, so having lost the knife must not count as never having found it.
    s.state->items.set("knife", false);
    s.console.forget();
    next = s.act(*s.entered("TwentySeven"), "l");
    EXPECT_EQ(next_room(next), "TwentyEightKnife");
    EXPECT_THAT(s.console.transcript(), IsEmpty());
    EXPECT_EQ(s.state->score, 2);
}

TEST(MazeShield, FoundOnTheFirstWayRightOnly) {
    Session s({1, 1});
    NextScene next = s.act(*s.entered("Three"), "r");
    EXPECT_EQ(next_room(next), "Seven");
    EXPECT_EQ(s.output(),
              lines({"On the wall of the maze you see a shield!!! That will be very useful"},
                    pictures::shield));
    EXPECT_TRUE(s.state->items.find("shield") && *s.state->items.find("shield"));
    // Asked of a newly built Three, so the flag has to live in the game state and not in the scene
    // that set it. Unlike the knife, the shield adds nothing to the score.
    EXPECT_TRUE(s.entered("Three")->is_set("has shield"));
    EXPECT_EQ(s.state->score, 0);

    s.console.forget();
    next = s.act(*s.entered("Three"), "r");
    EXPECT_EQ(next_room(next), "Seven");
    EXPECT_THAT(s.output(), IsEmpty());
}

TEST(MazeLever, DescribesTheLeverAboveTheDeadEnd) {
    Session s;
    s.entered("Nineteen")->describe();
    EXPECT_EQ(s.output(), lines({"You see a lever"}, pictures::lever,
                                {"You reach a dead end (you are the \"#\")", "", "  ___ ", " | # |",
                                 " |   | ", "", "You can: ", "\"d\" : go down"}));
}

TEST(MazeLever, EachPullFlipsItAndOnlyItsPositionOpensTheDoor) {
    for (int pulls = 1; pulls <= 3; ++pulls) {
        SCOPED_TRACE(pulls);
        // One draw for each pull and one for the command in Thirteen. The parentheses matter:
        // braces would make a vector of the two numbers pulls + 1 and 1.
        Session s(std::vector<int>(pulls + 1, 1));
        std::unique_ptr<BaseScene> nineteen = s.entered("Nineteen");
        for (int i = 0; i < pulls; ++i) s.act(*nineteen, "pull lever");
        // One, two and three pulls leave the lever down, up and down, so the door beyond Thirteen
        // is open, locked and open again.
        bool down = pulls % 2 == 1;
        EXPECT_EQ(s.output().back(), down ? "The lever moves down" : "The lever moves up");
        EXPECT_EQ(nineteen->is_set("pull_lever_down"), down);
        EXPECT_EQ(nineteen->is_set("pull_lever_up"), !down);
        // Set from the first pull on, whatever the position, so it cannot tell whether the door is
        // open; the two flags above can.
        EXPECT_TRUE(nineteen->is_set("pull_lever"));

        // Without this the first command in Thirteen would start the giant viper's fight, for
        // which no draws or input are scripted.
        s.state->game_status.set("giant viper dead", true);
        NextScene next = s.act(*s.entered("Thirteen"), "u");
        EXPECT_EQ(next_room(next), down ? "Exit" : "LockedExit");
    }
}

// The giant viper falls to four stabs of the knife while it misses every time.
std::vector<int> viper_falls_to_the_knife() {
    // A round is three draws: 1 makes the viper miss, which takes no damage draw, 3 is the lowest
    // draw with which the knife hits, and 4 is its damage. Four rounds deal 16.
    std::vector<int> draws;
    for (int round = 0; round < 4; ++round) draws.insert(draws.end(), {1, 3, 4});
    return draws;
}

TEST(MazeViper, AttacksOnTheFirstCommandWhichIsThenCarriedOut) {
    Session s({1});
    s.random.add(viper_falls_to_the_knife());
    s.state->items.set("knife", true);
    s.console.add_input({"4"});
    // Enter is pressed after the viper's attack and again after the player's, so four rounds take
    // 8 lines besides the weapon choice.
    s.console.add_input(std::vector<std::string>(8, ""));
    NextScene next = s.act(*s.entered("Thirteen"), "u");
    EXPECT_EQ(next_room(next), "LockedExit");
    std::vector<std::string> output = s.output();
    EXPECT_EQ(output.front(),
              "A Giant Viper strikes from the shadows! What will you fight it with?");
    // This line announces the attack and is printed even when the draw is a miss, as it is in each
    // round here.
    EXPECT_THAT(output, Contains("The Giant Viper strikes and hits you with its Fangs"));
    EXPECT_THAT(output, Contains("You stab and attack the Giant Viper with your knife"));
    EXPECT_EQ(output.back(),
              "You have slain the monster, well done! Lets hope thats the last of them...");
    EXPECT_EQ(s.console.unread(), 0u);
    EXPECT_EQ(s.random.unused(), 0u);

    // Never again: later commands only roll.
    s.console.forget();
    s.random.add({1, 1});
    std::unique_ptr<BaseScene> thirteen = s.entered("Thirteen");
    s.act(*thirteen, "hint");
    s.act(*thirteen, "look");
    EXPECT_EQ(s.output(), lines({hint, "The giant viper lies dead on the floor",
                                 "You come to a 4 way junction (you are the \"#\")", "", "_| |_",
                                 "_ # _", " | | ", "", "You can: ", "\"u\" : Go up",
                                 "\"r\" : go right", "\"l\" : go left", "\"d\" : go down"}));
}

TEST(MazeViper, CountsAsFoughtWhenThePlayerLoses) {
    Session s({1, 6, 8});  // no encounter; the viper hits for 8
    s.state->life = 8;
    s.console.add_input({"1", ""});
    std::unique_ptr<BaseScene> thirteen = s.entered("Thirteen");
    EXPECT_EQ(s.act(*thirteen, "l"), nullptr);
    EXPECT_TRUE(thirteen->dead);
    EXPECT_EQ(s.state->life, 0);
    // The flag is set although the player lost, so it records that the fight took place and not
    // who won it.
    EXPECT_TRUE(thirteen->is_set("giant viper dead"));
    EXPECT_EQ(s.output().back(), "You life is now: 0");
}

TEST(MazeViper, DoesNotComeWhenTheEncounterKilled) {
    Session s({95, 1, 7, 2});  // a Giant Bat hits for 2
    s.state->life = 2;
    s.console.add_input({"1", ""});
    std::unique_ptr<BaseScene> thirteen = s.entered("Thirteen");
    EXPECT_EQ(s.act(*thirteen, "l"), nullptr);
    EXPECT_TRUE(thirteen->dead);
    // The 95 brings a monster, the 1 makes it a bat, and its hit for 2 takes the last life. Were
    // the flag set here, the giant viper would count as fought without having appeared.
    EXPECT_FALSE(thirteen->is_set("giant viper dead"));
    EXPECT_THAT(s.output(), Contains("You life is now: 0"));
    EXPECT_THAT(s.output(),
                ::testing::Not(Contains(
                    "A Giant Viper strikes from the shadows! What will you fight it with?")));
}

TEST(MazeMinotaur, EveryWayUpMeetsAFreshMinotaur) {
    // Knife and shield against the Minotaur: it hits every time, for 15 less 3;
    // 25 stabs of 4 bring down its 100.
    Session s({1});
    // In draw order: the Minotaur hits, its damage is 15, the knife hits, its damage is 4. The
    // shield takes off its 3 without a draw of its own.
    for (int round = 0; round < 25; ++round) s.random.add({1, 15, 3, 4});
    s.state->life = 1000;
    s.state->items.set("knife", true);
    s.state->items.set("shield", true);
    s.console.add_input({"4"});
    s.console.add_input(std::vector<std::string>(50, ""));
    NextScene next = s.act(*s.entered("Seventeen"), "u");
    EXPECT_EQ(next_room(next), "Eighteen");
    EXPECT_EQ(s.output().front(), "A Minotaur storms into view!!! What will you fight it with?");
    EXPECT_THAT(s.output(), Contains("The Minotaur swings and hits you with its Axe"));
    EXPECT_EQ(s.state->life, 1000 - 25 * 12);
    EXPECT_EQ(s.random.unused(), 0u);

    // Back down from the dead end, nothing happens; up again, a new one kills.
    next = s.act(*next, "d");
    // Eighteen has no encounter roll, so the step down needs no draw.
    EXPECT_EQ(next_room(next), "Seventeen");
    s.console.forget();
    s.state->life = 15;
    // Without the shield the full 15 lands, exactly the life that is left. The Minotaur strikes
    // first, so the weapon chosen makes no difference.
    s.state->items.set("shield", false);
    s.random.add({1, 1, 15});
    s.console.add_input({"1", ""});
    std::unique_ptr<BaseScene> seventeen = s.entered("Seventeen");
    EXPECT_EQ(s.act(*seventeen, "u"), nullptr);
    EXPECT_TRUE(seventeen->dead);
    EXPECT_EQ(s.output().front(), "A Minotaur storms into view!!! What will you fight it with?");
    EXPECT_EQ(s.output().back(), "You life is now: 0");
}

TEST(MazeTraps, AxeFallsOnTheTrappedWays) {
    const std::pair<std::string_view, std::string> traps[] = {
        {"Ten", "r"}, {"Seven", "u"}, {"Five", "r"}};
    for (const auto& [name, letter] : traps) {
        SCOPED_TRACE(name);
        Session s({1});
        std::unique_ptr<BaseScene> trapped = s.entered(name);
        EXPECT_EQ(s.act(*trapped, letter), nullptr);
        EXPECT_TRUE(trapped->dead);
        // The trap kills through the dead flag alone. Life stays at its starting 10, so life above
        // 0 does not mean that the player is alive.
        EXPECT_EQ(s.state->life, 10);
        EXPECT_EQ(s.output(), lines({}, pictures::axe,
                                    {"You step forward, the floor sinks down for a second and an "
                                     "axe swings down, a trap!"}));
    }
}

// Going back wins when a line also asks to push. The letters u and d are refused, so this door is
// left by phrase, unlike the open one, where d leads back to Thirteen.
TEST(MazeDoors, LockedDoorOnlyLetsThePlayerGoBack) {
    const std::vector<std::string> budge{"The door doesnt budge"};
    const Command commands[] = {
        {"leave", "Thirteen", {}},
        {"go back", "Thirteen", {}},
        {"turn around", "Thirteen", {}},
        {"walk back", "Thirteen", {}},
        {"retreat", "Thirteen", {}},
        {"push it then go back", "Thirteen", {}},
        {"open door", "", budge},
        {"push", "", budge},
        {"kick", "", budge},
        {"shoot the lock", "", budge},
        {"stab", "", budge},
        {"tram", "", budge},
        {"punch", "", budge},
        {"u", "", {"You cant do that"}},
        {"d", "", {"You cant do that"}},
        {"hint", "", {hint}},
        {"look", "",
         lines({std::string(kClear),
                "You come across a door - could this be the exit to the maze!!! You push and push "
                "but the door is locked!",
                ""},
               pictures::door, {""})},
    };
    for (const Command& c : commands) {
        SCOPED_TRACE(c.line);
        Session s;  // the locked door never rolls
        NextScene next = s.act(*s.entered("LockedExit"), c.line);
        EXPECT_EQ(next_room(next), c.goes_to);
        EXPECT_EQ(s.output(), c.output);
    }
}

TEST(MazeDoors, OpenDoorLeadsOutToTheCrossroads) {
    Session s;  // the open door never rolls
    std::unique_ptr<BaseScene> scene = s.entered("Exit");
    s.play(scene, {"u", "on we go"});
    EXPECT_EQ(scene->class_name(), "LeavePlane");
    EXPECT_TRUE(scene->is_set("out_maze"));
    std::vector<std::string> transcript = s.console.transcript();
    // Four lines stand before the picture and five after it, hence 9 plus its size. What follows
    // comes from the scene outside and is searched for one line only.
    std::vector<std::string> way_out(transcript.begin(),
                                     transcript.begin() + 9 + pictures::door.size());
    EXPECT_EQ(way_out, lines({"> u", std::string(kClear),
                              "You come across a door - could this be the exit to the maze!!!", ""},
                             pictures::door,
                             {"", "You walk through the door and...", "press Enter...",
                              "> on we go", std::string(kClear)}));
    EXPECT_THAT(transcript, Contains("You made it out of the maze!!! Well done!!! A flood of fresh "
                                     "air and light fills you with joy!"));
}

}  // namespace
}  // namespace thornwallowtrail::test
