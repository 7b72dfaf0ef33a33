/*
 * Types the commands that work in any scene and compares everything they print, score lines
 * included. A Case gives the items carried and the lines typed; play puts the items into the state
 * of a Session, runs the lines in the tree and returns the output. Tests that need a flag set
 * beforehand put it into the Session before they call play, which leaves the rest of the state as
 * it finds it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "shell/pictures.h"
#include "support/lines.h"
#include "support/session.h"
#include "surface/jungle.h"

namespace thornwallowtrail::test {
namespace {

using ::testing::ElementsAreArray;

struct Case {
    std::string name;
    Lines items;  // carried at the start
    Lines input;
    // Compared by the tests and not read by play, so a Case made only to be played leaves it
    // empty.
    Lines output;
};

// Runs the lines in the tree (which only describes itself with one line) and
// returns what the global commands printed.
Lines play(Session& s, const Case& c) {
    for (const std::string& item : c.items) s.state->items.set(item, true);
    std::unique_ptr<BaseScene> scene = s.make<InTree>();
    // Suppresses the description of the tree, so that the output holds nothing but the answers.
    scene->same_scene = true;
    s.play(scene, c.input);
    return s.output();
}

TEST(GlobalCommands, Batteries) {
    // Points come once for each deed: taking out gives 2, the torch 5 more for 7, and the radio 2
    // more for 9. Doing the first two again prints no score line. The item named need not be the
    // one carried: "out of radio" works with only a torch.
    const Case cases[] = {
        {"nothing to take them from",
         {},
         {"take batteries out"},
         {"You dont have anything that has batteries!"}},
        {"out of a radio never marked, then again",
         {"radio"},
         {"take batteries out", "take out batteries"},
         {"You take out the batteries", "Congrats! Your score is now: 2",
          "You already took the batteries out!"}},
        {"every spelling takes them out",
         {"torch"},
         {"take batteries out of radio"},
         {"You take out the batteries", "Congrats! Your score is now: 2"}},
        {"into a torch not carried",
         {"batteries"},
         {"put batteries into torch", "put batteries in torch"},
         {"You put the batteries in the torch.", "Congrats! Your score is now: 5",
          "You dont have any batteries!"}},
        {"torch then radio needs them out first",
         {"torch", "radio"},
         {"take batteries out", "put batteries in torch", "put batteries in radio",
          "take batteries out", "put batteries in radio", "take batteries out",
          "put batteries in torch"},
         {"You take out the batteries", "Congrats! Your score is now: 2",
          "You put the batteries in the torch.", "Congrats! Your score is now: 7",
          "You dont have any batteries!", "You take out the batteries",
          "You put the batteries in the radio.", "Congrats! Your score is now: 9",
          "You take out the batteries", "You put the batteries in the torch."}},
        {"no batteries", {}, {"put batteries in radio"}, {"You dont have any batteries!"}},
    };
    for (const Case& c : cases) {
        Session s;
        EXPECT_THAT(play(s, c), ElementsAreArray(c.output)) << c.name;
    }
}

TEST(GlobalCommands, AFlagAlreadySetRefusesTheBatteries) {
    Session s;
    // Set before play adds loose batteries, because a radio that is full while batteries are still
    // in hand is what this refusal needs.
    s.state->game_status.set("radio_has_batteries", true);
    Lines out = play(s, {"", {"batteries"}, {"put batteries in radio"}, {}});
    EXPECT_THAT(out, ElementsAreArray(Lines{"The radio already has batteries!"}));
    // Dereferenced without a check, since play has just set this item. A refusal must not use it
    // up.
    EXPECT_TRUE(*s.state->items.find("batteries")) << "the batteries stay loose";
}

TEST(GlobalCommands, TheGun) {
    const std::string loads =
        "You load the gun. Ahhhh, you feel 10 feet tall... However you wish you spent more time "
        "in the shooting range...";
    // "unload gun" has "load gun" in it and is expected to load. The second try is refused for
    // want of bullets and not because the gun is loaded, which shows that the bullets are checked
    // first.
    const Case cases[] = {
        {"no bullets", {"gun"}, {"load gun"}, {"You dont have that"}},
        {"loads once, using up the bullets",
         {"gun", "bullets"},
         {"unload gun", "put bullets in gun"},
         {loads, "You dont have that"}},
    };
    for (const Case& c : cases) {
        Session s;
        EXPECT_THAT(play(s, c), ElementsAreArray(c.output)) << c.name;
    }
    Session s;
    // Loading uses up the bullets, so the answer about a loaded gun is reached here by setting the
    // flag while bullets are still carried.
    s.state->game_status.set("gun_loaded", true);
    EXPECT_THAT(play(s, {"", {"gun", "bullets"}, {"load gun"}, {}}),
                ElementsAreArray(Lines{"The gun is already loaded"}));
    EXPECT_FALSE(s.state->score_elements.find("gun")) << "loading scores nothing";
}

TEST(GlobalCommands, LookRadioHelpAndMenu) {
    Session s;
    Lines out = play(s, {"", {}, {"look radio", "help", "menu"}, {}});
    // One line for the missing radio, five for help and 13 for the menu. The check has to stop the
    // test on failure, as the lines below index into the output: help is 1 to 5 and the menu
    // starts at 6, so its title is at 7.
    ASSERT_EQ(out.size(), 1u + 5 + 13);
    EXPECT_EQ(out[0], "You dont have a radio");
    EXPECT_EQ(out[1],
              "Welcome to Thornwallowtrail! This is a text based quest game that reaches back into "
              "the distant past to a more inoccent time. ");
    EXPECT_EQ(out[5],
              "Type commands such as: \"enter\", \"leave\", \"use chocolate flame thrower\" or "
              "\"jump\" and generally be persistent but mostly have fun!");
    EXPECT_EQ(out[7], "**************** Welcome to Thornwallowtrail!!! ****************");

    // A second Session, because the first was played without the radio. Carrying it adds the
    // picture after the text.
    Session with;
    Lines expected{"A standard T1000 army issue 2 way radio."};
    expected.insert(expected.end(), pictures::radio.begin(), pictures::radio.end());
    EXPECT_THAT(play(with, {"", {"radio"}, {"look radio"}, {}}), ElementsAreArray(expected));
}

}  // namespace
}  // namespace thornwallowtrail::test
