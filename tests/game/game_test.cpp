/*
 * Plays scripted input through the game and compares the printed lines with the expected ones,
 * word for word. Whole runs go through play_program, from the menu to the goodbye, while tests of
 * the turn loop hand a single scene to play and look at the ending it returns. In both, output
 * gives what was printed without the typed lines, and unread tells how many scripted lines were
 * left, which shows whether the game read too few. Every case gets a Session of its own, as
 * playing changes the state and uses up the script.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "shell/pictures.h"
#include "support/lines.h"
#include "support/session.h"
#include "surface/jungle.h"
#include "surface/pictures.h"

namespace thornwallowtrail::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Begins with the clear, so a comparison with it also checks that the screen was wiped before the
// description.
const Lines jungle_description =
    concat({{std::string(kClear), "Thick jungle is all around", "", ""}, drawn(pictures::jungle)});

// The score is fixed at 1, so this matches only after a death that ends on one point, as the climb
// and jump below do. The last two literals have no comma between them and make one line.
const Lines death_screen = concat({{"*** GAME OVER ***", "*** Thanks for playing! ***"},
                                   {"Your score is: 1", ""},
                                   drawn(pictures::tombstone),
                                   {"",
                                    "Type: \"L\": to load a saved game, \"S\": start from the "
                                    "beginning or anything else to exit"}});

TEST(StartUp, ShowsTheMenuAndTheCrashThenTheJungle) {
    Session s;
    // The first two lines answer the two Enter prompts, and the last one is for the wait after the
    // goodbye.
    s.play_program({"", "", "exit", ""});
    // Two clears follow each other here: one after the second Enter and one that opens the jungle
    // description.
    Lines expected = concat(
        {{""},
         {"----------------------------------------------------------------",
          "**************** Welcome to Thornwallowtrail!!! ****************",
          "Useful Commands:", "", "\"hint\" if you are stuck", "\"exit\" if you want to quit",
          "\"status\" to see what you are carrying, your score and your life",
          "\"load game\" to load a saved game", "\"save game\" to save your game",
          "\"delete game\" to delete a saved game",
          "\"help\" for information about how to play this kind of game",
          "\"menu\" to show this menu",
          "----------------------------------------------------------------"},
         {"", "Press Enter to begin...",
          "Your plane crashed in a dense jungle, you are thrown from your plane "
          "in the crash...",
          ""},
         drawn(pictures::crash),
         {"", "Press Enter...", std::string(kClear)},
         jungle_description,
         {"Thanks for playing, come back soon!"}});
    EXPECT_THAT(s.output(), ElementsAreArray(expected));
    EXPECT_EQ(s.console.unread(), 0u) << "exit waits for one more line";
}

// What the loop does with a line before the scene sees it, on the jungle
// floor while carrying the radio.
TEST(TurnLoop, RoutesEachLineBeforeTheSceneSeesIt) {
    struct Case {
        std::string line;
        Lines answer;
    };
    // A drop needs "drop" and a space, and the rest has to be the item exactly: "drop  radio"
    // leaves " radio", which is not carried. Commands are matched with their case, so "Help" is
    // unknown. A line that merely contains a command, such as "radio for help", is told to be more
    // specific, yet "status " with its trailing space is simply unknown.
    const Case cases[] = {
        {"drop radio", {"You drop the radio: "}},
        {"drop the radio",
         {"You dont have that to drop. Check your inventory by typing \"status\""}},
        {"drop ", {"You dont have that to drop. Check your inventory by typing \"status\""}},
        {"drop  radio", {"You dont have that to drop. Check your inventory by typing \"status\""}},
        {"drop", {"You cant do that"}},
        // A drop comes before the phrases any scene answers.
        {"drop load gun",
         {"You dont have that to drop. Check your inventory by typing \"status\""}},
        {"drop status", {"You dont have that to drop. Check your inventory by typing \"status\""}},
        {"Exit", {"You cant do that"}},
        {"EXIT", {"You cant do that"}},
        {"status ", {"You cant do that"}},
        {"help me", {"Be more specific"}},
        {"main menu", {"Be more specific"}},
        {"load game now", {"Be more specific"}},
        {"take batteries out of the torch", {"Be more specific"}},
        {"radio for help", {"Be more specific"}},
        {"Help", {"You cant do that"}},
        {"LOAD GUN", {"You cant do that"}},
        {"status",
         {std::string(kClear), "Life: 10", "Score: 0", "",
          "You are carrying the following:", "radio"}},
    };
    for (const Case& c : cases) {
        Session s;
        s.state->items.set("radio", true);
        auto scene = s.make<InitialScene>();
        // Marks the scene as already described. Otherwise the jungle description would come before
        // the answer and every comparison would fail.
        scene->same_scene = true;
        // No ending comes back, as the script runs out while the game is still going on.
        EXPECT_FALSE(s.play(scene, {c.line}).has_value());
        EXPECT_THAT(s.output(), ElementsAreArray(c.answer)) << "line: '" << c.line << "'";
    }
}

TEST(TurnLoop, DescribesAgainAfterADropButNotAfterStatusOrHelp) {
    Session s;
    s.state->items.set("radio", true);
    // same_scene is left alone here, so the tree describes itself on the first turn.
    auto scene = s.make<InTree>();
    s.play(scene, {"drop radio", "status", "help", "look tree"});
    // The transcript is used because it keeps the typed lines, marked with "> ", and so shows
    // between which commands the description came again. After the drop, status prints its heading
    // with nothing under it.
    EXPECT_THAT(s.console.transcript(),
                ElementsAre("Your plane is just out of reach", "> drop radio",
                            "You drop the radio: ", "Your plane is just out of reach", "> status",
                            kClear, "Life: 10", "Score: 0", "", "You are carrying the following:",
                            "> help", ::testing::StartsWith("Welcome to Thornwallowtrail!"),
                            ::testing::StartsWith("Graphics smaphics..."),
                            ::testing::StartsWith("Type commands such as \"look\""),
                            ::testing::StartsWith("Although at times"),
                            ::testing::StartsWith("Type commands such as: \"enter\""),
                            "> look tree", "You cant do that"));
}

TEST(TurnLoop, ExitSaysGoodbyeAndWaitsForEnter) {
    Session s;
    auto scene = s.make<InTree>();
    scene->same_scene = true;
    // "anything" is taken by the wait for Enter and not played as a command, which the check on
    // unread confirms.
    EXPECT_EQ(s.play(scene, {"exit", "anything"}), Game::Ending::exit);
    EXPECT_THAT(s.output(), ElementsAre("Thanks for playing, come back soon!"));
    EXPECT_EQ(s.console.unread(), 0u);
}

// A scene that kills the player as soon as it describes itself.
class DeadlyScene : public BaseScene {
public:
    using BaseScene::BaseScene;
    void describe() override {
        say("deadly");
        // Set while describing, so the loop has to look at dead before it asks for a line. If it
        // looked only after a command, "look" would be read and unread would be 0 instead of 1.
        dead = true;
    }
};

TEST(TurnLoop, ADescriptionThatKillsEndsTheLoopWithoutReading) {
    Session s;
    std::unique_ptr<BaseScene> scene = s.make<DeadlyScene>();
    EXPECT_EQ(s.play(scene, {"look"}), Game::Ending::death);
    EXPECT_THAT(s.output(), ElementsAre("deadly"));
    EXPECT_EQ(s.console.unread(), 1u);
}

class WinningScene : public BaseScene {
public:
    using BaseScene::BaseScene;
    Task<NextScene> apply_action(const std::string&) override {
        success = true;
        // The scene asks to stay where it is, so the loop can end only because of the success flag
        // and not through a change of scene.
        return Task<NextScene>::ready(stays());
    }
};

TEST(TurnLoop, SuccessEndsTheLoop) {
    Session s;
    std::unique_ptr<BaseScene> scene = s.make<WinningScene>();
    EXPECT_EQ(s.play(scene, {"win"}), Game::Ending::success);
}

// From the tree: jump, then the death screen.
Lines to_the_death_screen() {
    return {"", "", "climb tree", "jump"};
}

TEST(DeathScreen, IsShownAfterADeathWithTheScore) {
    Session s;
    s.play_program(to_the_death_screen());
    Lines out = s.output();
    // Guards the subtraction below: with fewer lines than the screen has, the start of the tail
    // would lie before the start of the output.
    ASSERT_GE(out.size(), death_screen.size());
    Lines tail(out.end() - static_cast<long>(death_screen.size()), out.end());
    EXPECT_THAT(tail, ElementsAreArray(death_screen));
    EXPECT_EQ(out[out.size() - death_screen.size() - 1],
              "From way up here your jump down is deadly. You fall hard hitting your head and die");
}

TEST(DeathScreen, StartsAgainOnSWithANewGame) {
    for (std::string answer : {"S", "s"}) {
        Session s;
        s.play_program(concat({to_the_death_screen(), {answer, "status"}}));
        Lines out = s.output();
        // The 6 counts the lines status prints: the clear, life, score, an empty line, the heading
        // and the remark about carrying nothing. A score of 0 there shows that the point from the
        // lost game is gone.
        Lines tail(out.end() - static_cast<long>(jungle_description.size() + 6), out.end());
        EXPECT_THAT(tail, ElementsAreArray(concat(
                              {jungle_description,
                               {std::string(kClear), "Life: 10", "Score: 0", "",
                                "You are carrying the following:",
                                "Zippy zap, nada, nothing, zuco, nil, zero... You really wish you "
                                "were carrying something"}})));
    }
}

TEST(DeathScreen, AnyOtherAnswerSaysGoodbye) {
    // Answers are not trimmed and are compared whole: " l" and "load" do not count as "l". The
    // line after the answer goes to the wait that follows the goodbye.
    for (std::string answer : {" l", "x", "", "load"}) {
        Session s;
        s.play_program(concat({to_the_death_screen(), {answer, "ignored"}}));
        EXPECT_EQ(s.output().back(), "Thanks for playing, come back soon!") << answer;
        EXPECT_EQ(s.console.unread(), 0u);
    }
}

TEST(DeathScreen, ALoadThatLoadsNothingShowsItAgain) {
    for (std::string answer : {"L", "l"}) {
        Session s;
        // 99 is the choice that loads nothing, and the only one on offer, as no game was saved.
        s.play_program(concat({to_the_death_screen(), {answer, "99"}}));
        Lines out = s.output();
        // The 4 counts the lines of the load dialogue: title, rule, the one choice and the
        // question.
        Lines tail(out.end() - static_cast<long>(death_screen.size() + 4), out.end());
        EXPECT_THAT(tail,
                    ElementsAreArray(concat({{"Saved games:", "------------", "99: Never mind",
                                              "Which game do you want to load?"},
                                             death_screen})));
    }
}

TEST(DeathScreen, RunsThroughManyDeathsWithoutGrowing) {
    Session s;
    Lines input{"", "", "climb", "jump"};
    // Each round starts again and dies again, which makes 20001 deaths with the first one. If a
    // new game ran inside a call of the one before it, the stack would deepen with every round.
    // Memory itself is not measured; the test only has to reach the goodbye.
    for (int i = 0; i < 20000; ++i) {
        input.insert(input.end(), {"s", "climb", "jump"});
    }
    // "bye" is neither "s" nor "l" and so ends the game, and the empty line serves the wait after
    // it.
    input.insert(input.end(), {"bye", ""});
    s.play_program(input);
    EXPECT_EQ(s.output().back(), "Thanks for playing, come back soon!");
    EXPECT_EQ(s.console.unread(), 0u);
}

}  // namespace
}  // namespace thornwallowtrail::test
