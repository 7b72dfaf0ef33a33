/*
 * Plays out fights between a monster and a player with the dice fixed in advance, and checks the
 * damage, the printed lines and the pauses. A Duel queues the random draws and enough empty input
 * lines to get past the prompts; the tests then call single blows (fight, receive_damage) or whole
 * fights through Attacking. A fight call yields the damage but doesn't apply it, so tests that
 * need the wound pass the result on to the player. The order of the draws matters: first the hit
 * roll, then, only on a hit, the damage.
 */
#include "combat/monsters.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "combat/pictures.h"
#include "support/session.h"

namespace thornwallowtrail::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A monster and a player for one duel, on a scripted console and random source.
struct Duel {
    // The twenty empty lines answer the "Press enter..." prompts.
    explicit Duel(std::vector<int> draws, int life = 10) : s(std::move(draws)) {
        s.console.add_input(std::vector<std::string>(20, ""));
        player.life = life;
    }
    // Pauses show up as input lines used, so the 20 here has to stay equal to the number queued in
    // the constructor.
    std::size_t pauses() const { return 20 - s.console.unread(); }

    // Has to stay the first member: members are built in the order they are declared, and viper
    // and player take s.io.
    Session s;
    Snake viper{s.io, 2, "Viper", "fangs", "strikes", 8, 5};
    Player player{s.io, 10, 2, 5, "swing your fists", "fists"};
};

struct HitCase {
    int accuracy;
    int draw;
    bool hits;
};

// A hit needs the draw plus the accuracy to pass 10, strictly.
const HitCase hit_cases[] = {
    {1, 9, false}, {1, 10, true}, {4, 6, false}, {4, 7, true},  {5, 5, false},
    {5, 6, true},  {8, 2, false}, {8, 3, true},  {10, 1, true}, {12, 1, true},
};

// With accuracy 4, a draw of 6 makes 10 and misses, while 7 makes 11 and hits. Only a hit gets a
// second draw scripted, the 1 for damage, and the check for unused draws proves that it was taken.
TEST(Duel, MonsterHitsOnlyWhenDrawPlusAccuracyPassesTen) {
    for (const HitCase& c : hit_cases) {
        SCOPED_TRACE("accuracy " + std::to_string(c.accuracy) + ", draw " + std::to_string(c.draw));
        Duel d(c.hits ? std::vector<int>{c.draw, 1} : std::vector<int>{c.draw});
        d.viper.accuracy = c.accuracy;
        EXPECT_EQ(d.s.finish(d.viper.fight()), c.hits ? 1 : 0);
        EXPECT_EQ(d.s.output()[1],
                  c.hits ? "The Viper HITs you for 1 damage!" : "The Viper MISSES you!");
        EXPECT_EQ(d.s.random.unused(), 0u);
    }
}

// The viper starts with 2 life, so a hit for 1 leaves 1 and a miss leaves 2.
TEST(Duel, PlayerHitsOnlyWhenDrawPlusAccuracyPassesTen) {
    for (const HitCase& c : hit_cases) {
        SCOPED_TRACE("accuracy " + std::to_string(c.accuracy) + ", draw " + std::to_string(c.draw));
        Duel d(c.hits ? std::vector<int>{c.draw, 1} : std::vector<int>{c.draw});
        d.player.weapon_accuracy = c.accuracy;
        d.s.finish(d.viper.receive_damage(d.player));
        EXPECT_EQ(d.viper.life, c.hits ? 1 : 2);
        EXPECT_EQ(d.s.output()[1],
                  c.hits ? "You HIT the Viper for 1 damage!" : "You MISS the Viper");
    }
}

// The draws are 6 and 8 for the viper (6 + 5 passes 10, then 8 damage, 10 life down to 2), then 6
// and 2 for the player (again 11, then 2 damage, just enough to kill the viper).
TEST(Duel, AttacksReadAsTheyHappen) {
    Duel d({6, 8, 6, 2});
    d.player.wound(d.s.finish(d.viper.fight()));
    d.s.finish(d.viper.receive_damage(d.player));
    // The wound is reported once the monster's blow has been read.
    EXPECT_THAT(d.s.console.transcript(),
                ElementsAre("The Viper strikes and hits you with its fangs",
                            "The Viper HITs you for 8 damage!", "Press enter...", "> ",
                            "You life is now: 2",
                            "You swing your fists and attack the Viper with your fists",
                            "You HIT the Viper for 2 damage!", "Press enter...", "> "));
    EXPECT_FALSE(d.viper.is_alive());
    // The monster draws its damage up to its power, the player up to the weapon's.
    EXPECT_THAT(d.s.random.ranges(),
                ElementsAre(std::pair{1, 10}, std::pair{1, 8}, std::pair{1, 10}, std::pair{1, 2}));
}

TEST(Duel, ShieldTakesThreeOffEveryHitButNeverBelowNothing) {
    struct Case {
        int damage_draw;
        std::int64_t dealt;
    };
    // The 6 makes the blow land, then the shield takes 3 off the damage: draws of 1 and 3 come to
    // 0, 4 leaves 1 and 8 leaves 5.
    for (Case c : {Case{1, 0}, Case{3, 0}, Case{4, 1}, Case{8, 5}}) {
        Duel d({6, c.damage_draw});
        d.viper.player_has_shield = true;
        d.player.wound(d.s.finish(d.viper.fight()));
        EXPECT_EQ(d.player.life, 10 - c.dealt);
        EXPECT_EQ(d.s.output()[1],
                  "The Viper HITs you for " + std::to_string(c.dealt) + " damage!");
        // A blow of nothing is no wound, so no life line follows.
        std::vector<std::string> output = d.s.output();
        std::vector<std::string> after{output.begin() + 2, output.end()};
        if (c.dealt == 0) {
            EXPECT_THAT(after, ElementsAre("Press enter..."));
        } else {
            EXPECT_THAT(after, ElementsAre("Press enter...",
                                           "You life is now: " + std::to_string(d.player.life)));
        }
    }
}

TEST(Duel, PlayerWhoFallsDoesNotStrikeBack) {
    Duel d({6, 8}, 3);
    // The pair tells whether the player fell, then whether the monster did. Life isn't held at
    // zero: 3 less 8 is -5. No draws are scripted for a blow in return.
    EXPECT_EQ(d.s.finish(Attacking(d.viper, d.player).fighting()), std::pair(true, false));
    EXPECT_EQ(d.player.life, -5);
    EXPECT_THAT(d.s.output(), ElementsAre("The Viper strikes and hits you with its fangs",
                                          "The Viper HITs you for 8 damage!", "Press enter...",
                                          "You life is now: -5"));
    EXPECT_EQ(d.pauses(), 1u);
}

TEST(Duel, FullRoundsWaitTwiceAndTheSlainMonsterNeverStrikesAgain) {
    // Round one: both miss. Round two: the viper misses, the fists hit for 2.
    Duel d({1, 1, 1, 10, 2});
    // Four blows, two in each round, make four pauses, and a miss pauses as a hit does. The fight
    // ends on the 2 damage that brings the viper's 2 life to 0.
    EXPECT_EQ(d.s.finish(Attacking(d.viper, d.player).fighting()), std::pair(false, true));
    EXPECT_EQ(d.pauses(), 4u);
    EXPECT_EQ(d.player.life, 10);
    EXPECT_EQ(d.s.output().back(), "Press enter...");
}

// Zero counts as down just as a negative life does. With no draws scripted and no output expected,
// the check has to come before the first blow.
TEST(Duel, SideAlreadyDownFightsNoRound) {
    for (std::int64_t life : {0, -3}) {
        Duel d({}, static_cast<int>(life));
        EXPECT_EQ(d.s.finish(Attacking(d.viper, d.player).fighting()), std::pair(true, false));
        EXPECT_THAT(d.s.output(), IsEmpty());
    }
    Duel slain({});
    slain.viper.life = 0;
    EXPECT_EQ(slain.s.finish(Attacking(slain.viper, slain.player).fighting()),
              std::pair(false, true));
    EXPECT_THAT(slain.s.output(), IsEmpty());
}

TEST(Duel, MonstersMakeTheirEntranceWithTheirPicture) {
    Session s;
    Bat bat(s.io, 4, "Giant Bat", "fangs", "swoops", 2, 4);
    Snake snake(s.io, 15, "Giant Viper", "Fangs", "strikes", 8, 5);
    Minotaur minotaur(s.io, 100, "Minotaur", "Axe", "swings", 15, 12);
    struct Case {
        Monster& monster;
        std::string intro;
        Picture picture;
    };
    for (const Case& c :
         {Case{bat, "A Giant Bat swoops in from no-where what will you fight it with?",
               pictures::bat},
          Case{snake, "A Giant Viper strikes from the shadows! What will you fight it with?",
               pictures::snake},
          Case{minotaur, "A Minotaur storms into view!!! What will you fight it with?",
               pictures::minotaur}}) {
        // Clears the previous monster's lines, so the output compared is one introduction followed
        // by the lines of its picture.
        s.console.forget();
        c.monster.describe_monster();
        std::vector<std::string> expected{c.intro};
        expected.insert(expected.end(), c.picture.begin(), c.picture.end());
        EXPECT_EQ(s.output(), expected);
    }
}

}  // namespace
}  // namespace thornwallowtrail::test
