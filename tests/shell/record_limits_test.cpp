#include "shell/record_limits.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "combat/monsters.h"
#include "saves/record_reader.h"
#include "saves/save_directory.h"
#include "saves/saved_game_format.h"
#include "support/session.h"
#include "surface/jungle.h"

namespace thornwallowtrail::test {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();

TEST(RecordLimits, AddingStopsAtTheNearerBound) {
    constexpr std::int64_t kHuge = std::numeric_limits<std::int64_t>::max();
    EXPECT_EQ(add_within(2, 3), 5);
    EXPECT_EQ(add_within(kMax, 1), kMax);
    EXPECT_EQ(add_within(kMax - 1, 5), kMax);
    EXPECT_EQ(add_within(kMin, -4), kMin);
    EXPECT_EQ(add_within(kMin, kHuge), kMax);
    EXPECT_EQ(add_within(kMax, -kHuge), kMin);
    EXPECT_EQ(add_within(1, -3, kGiantHumourMin), 0);
    EXPECT_EQ(add_within(kMax, 1, kGiantHumourMin), kMax);
}

// A record at the top of what a load accepts, loaded, changed by play past
// that top, saved and loaded again: the second load must succeed too.
TEST(RecordLimits, AGameSavedPastTheTopOfARecordLoadsAgain) {
    struct Case {
        std::string what;
        std::string record;
        std::vector<int> draws;
        std::vector<std::string> play;
        std::string class_name;
        std::function<std::int64_t(const GameState&)> value;
        std::string said;
    };
    auto humour = [](const GameState& state) {
        return std::get<std::int64_t>(*state.game_status.find("giant_humour"));
    };
    const std::vector<Case> cases{
        {"score, by an award",
         R"({"score": 2147483647, "score_elements": {}, "life": 10, "items": {}, )"
         R"("game_status": {}, "current_class": "InitialScene"})",
         {},
         {"climb"},
         "InTree",
         [](const GameState& state) { return state.score; },
         "Congrats! Your score is now: 2147483647"},
        {"giant_humour, by a joke he laughs at",
         R"({"score": 0, "score_elements": {}, "life": 10, "items": {}, )"
         R"("game_status": {"giant_humour": 2147483647}, "current_class": "Ogre"})",
         {1},
         {"3", "a joke", "n"},
         "HappyOgre",
         humour,
         "Congrats! Your score is now: 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session s(c.draws);
        s.memory.make();
        s.memory.create("at the top", c.record);
        std::unique_ptr<BaseScene> scene = s.make<InitialScene>();
        scene->same_scene = true;
        std::vector<std::string> input{"load game", "1"};
        input.insert(input.end(), c.play.begin(), c.play.end());
        input.insert(input.end(), {"save game", "past the top"});
        s.play(scene, input);
        // Only the new game is left to load.
        s.memory.remove("at the top");
        s.play(scene, {"load game", "1"});

        EXPECT_THAT(s.output(), Contains(c.said));
        EXPECT_THAT(s.output(), Contains("Your game was saved succesfully"));
        EXPECT_THAT(s.output(), Not(Contains(HasSubstr("Error"))));
        EXPECT_EQ(scene->class_name(), c.class_name);
        EXPECT_EQ(c.value(scene->current_state()), kMax);
        EXPECT_EQ(s.random.unused(), 0u);
    }
}

// A compact saved game just under the size a load reads, which the game
// writes back in its own, roomier form: a save that would pass the limit is
// refused plainly, and no file is left that no game could load.
TEST(RecordLimits, ASaveThatWouldNotLoadAgainIsRefused) {
    std::string record =
        R"({"score":0,"score_elements":{},"life":10,"game_status":{},"current_class":"InTree",)"
        R"("items":{)";
    for (int n = 0; record.size() < kMaxSavedGameSize - 20; ++n)
        record += (n == 0 ? "\"" : ",\"") + std::to_string(n) + "\":true";
    record += "}}";
    ASSERT_LE(record.size(), kMaxSavedGameSize);
    Session s;
    s.memory.make();
    s.memory.create("compact", record);
    std::unique_ptr<BaseScene> scene = s.make<InitialScene>();
    scene->same_scene = true;
    s.play(scene, {"load game", "1", "save game", "roomier"});
    EXPECT_EQ(scene->class_name(), "InTree");
    EXPECT_THAT(s.output(), Contains("There was a problem saving your game, tell Orvo about it! "
                                     "Error is: the game would take more than 1 MiB, the most a "
                                     "saved game may hold"));
    EXPECT_THAT(s.output(), Not(Contains("Your game was saved succesfully")));
    EXPECT_FALSE(s.memory.is_taken("roomier"));
}

// Life only falls, and the fall that passes the bottom kills: that game is
// over and cannot be saved, but its record stays one a load accepts.
TEST(RecordLimits, LifeStopsAtTheBottomOfARecord) {
    Session s;
    s.state->life = kMin;
    s.state->set_current_class("InitialScene");
    std::unique_ptr<BaseScene> scene = s.make<InitialScene>();
    scene->damage(4);
    EXPECT_TRUE(scene->dead);
    EXPECT_EQ(read_record(saved_game_text(*s.state)).life, kMin);

    Player player(s.io, kMin, 3, 3, "swing", "stick");
    player.wound(2);
    EXPECT_EQ(player.life, kMin);
    EXPECT_THAT(s.output(), Contains("You life is now: " + std::to_string(kMin)));
}

}  // namespace
}  // namespace thornwallowtrail::test
