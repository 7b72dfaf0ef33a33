/*
 * Plays the woodsman in both of his moods: the Ogre, who insults, slaps and listens to jokes, and
 * the HappyOgre, who trades. Random results are scripted as a list of draws handed to the Session,
 * so the order in which the scene draws is part of what is tested. Jokes raise or lower
 * giant_humour in the shared state, and a run of jokes that ends with it at 3 or more turns the
 * Ogre into the HappyOgre.
 */
#include "surface/woodsman.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/lines.h"
#include "support/session.h"
#include "surface/pictures.h"

namespace thornwallowtrail::test {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

// The expected output: text lines and whole pictures, in order.
template <class Scene>
std::unique_ptr<BaseScene> entered(Session& s) {
    auto scene = s.make<Scene>();
    // Skips the entry description, so the output starts with the answer to the first line. A test
    // about the arrival itself has to use make directly.
    scene->same_scene = true;
    return scene;
}

// A flag that was never stored counts as 0, just like one that is stored as 0. A stored value must
// be a 64-bit integer, or std::get throws.
std::int64_t humour(const Session& s) {
    const FlagValue* value = s.state->game_status.find("giant_humour");
    return value == nullptr ? 0 : std::get<std::int64_t>(*value);
}

// Kept apart from the answers, because a player carrying the gun is killed right after the
// greeting and never sees the choices.
const std::vector<std::string> greeting = lines(
    "Oi what are you doing here and what do you want!!!",
    "Yells a ferocious looking man who looks exactly like an Ogre (but is actually the Woodsman.)",
    "I heard a gunshot and came back to my house to see what was going on...", "",
    pictures::woodsman, "");

const std::vector<std::string> answers =
    lines("What are you doing here?", "You say:", "-------------------------------------------",
          "1: None of your business", "2: Just out camping",
          "3: Come to bring you a basket of food grandma",
          "4: I heard the gun shot too and came to help");

std::vector<std::string> described() {
    std::vector<std::string> out = greeting;
    out.insert(out.end(), answers.begin(), answers.end());
    return out;
}

const std::string prompt = "Think you are funny hey! Well funny man, tell me a joke...";
const std::string laugh = "BBBBBUUUUHAHAHAHAAHAHA that is hilarious! Go on tell me another!";
const std::string question = "Tell the woodsman another joke? Type: 'Y' or 'N'?";

TEST(Ogre, HisGunInHandKillsOnSightWithoutReadingALine) {
    Session s;
    s.state->items.set("gun", true);
    // Made without entered, since the killing happens while the scene describes itself. That is
    // why the "3" is still unread afterwards.
    auto scene = s.make<Ogre>();
    EXPECT_EQ(s.play(scene, {"3"}), Game::Ending::death);
    EXPECT_EQ(s.console.unread(), 1u);
    std::vector<std::string> expected = greeting;
    expected.push_back(
        "And YOU HAVE MY GUN!!! You thief... With a mighty swing of his Axe the Ogre, I means "
        "woodsman chops your head off");
    EXPECT_EQ(s.output(), expected);
}

TEST(Ogre, RoutesAnswersByTheirDigits) {
    struct Case {
        std::string line;
        std::vector<int> draws;
        std::vector<std::string> output;
    };
    // A 1, 2 or 4 counts as an insult even next to another digit: "34" uses draw 1 for the insult
    // and draw 2 for no slap. A joke needs exactly "3", so "3 " and "33" are refused, and "look 3"
    // is a look.
    const Case cases[] = {
        {"13", {4, 1}, {"Where did you get your manners!!!"}},
        {"34", {1, 2}, {"Why you lilly livered hot dang shooting smoking makerel!"}},
        {"2", {2, 1}, {"You rude little tike!"}},
        {"3 ", {}, {"You cant do that"}},
        {"33", {}, {"You cant do that"}},
        {"look 3", {}, described()},
        {"talk to him", {}, described()},
        {"hint", {}, {"I would try to get on his good side"}},
    };
    for (const Case& c : cases) {
        Session s(c.draws);
        auto scene = entered<Ogre>(s);
        EXPECT_EQ(s.act(*scene, c.line), nullptr) << c.line;
        EXPECT_EQ(s.output(), c.output) << c.line;
        // With nothing left over, each insult has used both of its draws, even though no slap
        // follows in these rows.
        EXPECT_EQ(s.random.unused(), 0u) << c.line;
        EXPECT_EQ(humour(s), 0) << c.line;
    }
}

TEST(Ogre, LeavingGoesBackToTheForest) {
    Session s;
    auto scene = entered<Ogre>(s);
    NextScene next = s.act(*scene, "leave");
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->class_name(), "Forest");
}

TEST(Ogre, InsultsEarnASlapOnThreeToFive) {
    struct Case {
        int insult;
        int slap;
        std::string_view said;
        bool slapped;
    };
    const Case cases[] = {
        {1, 1, "Why you lilly livered hot dang shooting smoking makerel!", false},
        {2, 2, "You rude little tike!", false},
        {3, 3, "I ought to smash you for that!", true},
        {4, 5, "Where did you get your manners!!!", true},
    };
    const std::string slap =
        "With a mighty swipe of his ham sized hand, the Woodsman slaps you across the face";
    for (const Case& c : cases) {
        // The first draw picks the insult and the second decides the slap, which lands from 3
        // upwards. So {3, 3} costs one life, from 10 to 9, while {2, 2} leaves it at 10.
        Session s({c.insult, c.slap});
        auto scene = entered<Ogre>(s);
        s.act(*scene, "1");
        std::vector<std::string> expected{std::string(c.said)};
        if (c.slapped)
            expected.push_back(slap);
        EXPECT_EQ(s.output(), expected) << c.insult << ", " << c.slap;
        EXPECT_EQ(s.state->life, c.slapped ? 9 : 10);
        EXPECT_THAT(s.random.ranges(), ElementsAre(Pair(1, 4), Pair(1, 5)));
    }
}

TEST(Ogre, ASlapAtOneLifeKills) {
    // Draw 2 picks the insult and draw 4 is a slap, which takes the last life before the "hint" is
    // read.
    Session s({2, 4});
    s.state->life = 1;
    auto scene = entered<Ogre>(s);
    EXPECT_EQ(s.play(scene, {"4", "hint"}), Game::Ending::death);
    EXPECT_EQ(s.state->life, 0);
    EXPECT_EQ(s.console.unread(), 1u);
}

// Every line of a joke is read by the woodsman himself, never routed: even
// "exit" or "help" there is part of the joke.
TEST(Ogre, AJokeReadsTheLinesThatBelongToIt) {
    struct Case {
        std::vector<std::string> joke;
        std::vector<std::string> replies;
    };
    // The first line decides how many lines a joke takes: three with "knock", two with "what",
    // "how" or "where", otherwise one. "knock" wins over "what", part of a word is enough, as in
    // "somewhat", and case matters, so "KNOCK KNOCK" is already a whole joke.
    const Case cases[] = {
        {{"knock knock", "exit", "help"}, {"whos there?", "exit who"}},
        {{"knock, what now?", "Lettuce", "let us in"}, {"whos there?", "Lettuce who"}},
        {{"what is red?", "exit"}, {"I don't know, tell me?"}},
        {{"how now", "load game"}, {"I don't know, tell me?"}},
        {{"where is it", "a"}, {"I don't know, tell me?"}},
        {{"a somewhat odd one", "b"}, {"I don't know, tell me?"}},
        {{"KNOCK KNOCK"}, {}},
        {{"exit"}, {}},
    };
    for (const Case& c : cases) {
        Session s({1});
        auto scene = entered<Ogre>(s);
        std::vector<std::string> input{"3"};
        input.insert(input.end(), c.joke.begin(), c.joke.end());
        input.push_back("n");
        s.play(scene, input);

        std::vector<std::string> expected{"> 3", prompt};
        // The transcript mixes typed lines, marked "> ", with the replies, so each reply has to
        // follow the line it answers. The last line of a joke gets no reply of its own, because
        // the verdict comes next.
        for (std::size_t i = 0; i < c.joke.size(); ++i) {
            expected.push_back("> " + c.joke[i]);
            if (i < c.replies.size())
                expected.push_back(c.replies[i]);
        }
        expected.insert(expected.end(), {laugh, question, "> n"});
        EXPECT_EQ(s.console.transcript(), expected) << c.joke.front();
    }
}

TEST(Ogre, OnlyYOrLowerCaseYGoesOnToAnotherJoke) {
    for (std::string answer : {"y", "Y", "yes", "n", "", "exit"}) {
        const bool goes_on = answer == "y" || answer == "Y";
        Session s({1, 1});
        auto scene = entered<Ogre>(s);
        s.play(scene, {"3", "first", answer, "second", "n"});
        const std::vector<std::string> one_joke{prompt, laugh, question};
        std::vector<std::string> expected = one_joke;
        if (goes_on) {
            expected.insert(expected.end(), one_joke.begin(), one_joke.end());
        } else {
            // After any other answer the jokes are over, so "second" and "n" reach the Ogre as
            // ordinary lines, and he knows neither.
            expected.insert(expected.end(), {"You cant do that", "You cant do that"});
        }
        EXPECT_EQ(s.output(), expected) << answer;
    }
}

TEST(Ogre, ComplaintsLowerHisHumourButNotBelowZero) {
    // The jokes draw 6 and 1, 7 and 2, 6 and 3. A first draw of 6 or 7 is a complaint, and the
    // second draw picks its text. The final 1 is kept for the laugh further down.
    Session s({6, 1, 7, 2, 6, 3, 1});
    auto scene = entered<Ogre>(s);
    s.play(scene, {"3", "a", "y", "b", "y", "c", "n"});
    EXPECT_THAT(
        s.output(),
        ElementsAre(prompt, "That's a terrible joke!", question, prompt, "I dont get it?", question,
                    prompt, "My goat outside could tell better jokes than that!", question));
    EXPECT_EQ(humour(s), 0);
    EXPECT_THAT(s.random.ranges(), ElementsAre(Pair(1, 7), Pair(1, 3), Pair(1, 7), Pair(1, 3),
                                               Pair(1, 7), Pair(1, 3)));

    // Stored at 0 after the complaints, one laugh brings it to 1.
    s.play(scene, {"3", "d", "n"});
    EXPECT_EQ(humour(s), 1);
}

TEST(Ogre, ThreeLaughsInARunMakeHimFriendly) {
    // All three draws are laughs, 5 being the last value before the complaints start at 6. Humour
    // goes 1, 2, 3, and the change of mood waits for the final "n".
    Session s({1, 5, 3});
    auto scene = entered<Ogre>(s);
    s.play(scene, {"3", "a", "y", "b", "Y", "c", "n"});
    EXPECT_EQ(scene->class_name(), "HappyOgre");
    EXPECT_EQ(s.state->score, 5);
    EXPECT_EQ(humour(s), 3);
    EXPECT_THAT(s.output(),
                ElementsAre(prompt, laugh, question, prompt, laugh, question, prompt, laugh,
                            question, "Congrats! Your score is now: 5",
                            "Ah you are a funny one, I have grown to like you! Say... I like "
                            "trading, and I have this lovely map and compass.",
                            "Is there anything you would like to trade for them?"));
}

// Only the humour left after the last answer counts, and it is kept for the
// next visit.
TEST(Ogre, AComplaintAtTheEndOfTheRunUndoesTheThirdLaugh) {
    // Humour goes 1, 2, 3 and back to 2, because 7 is a complaint and the last 1 picks its text.
    // At 2 he stays the Ogre, although 3 was reached on the way.
    Session s({1, 1, 1, 7, 1});
    auto scene = entered<Ogre>(s);
    s.play(scene, {"3", "a", "y", "b", "y", "c", "y", "d", "n", "hint"});
    EXPECT_EQ(scene->class_name(), "Ogre");
    EXPECT_EQ(humour(s), 2);
    EXPECT_EQ(s.state->score, 0);
    EXPECT_EQ(s.output().back(), "I would try to get on his good side");

    s.random.add({2});
    auto revisit = entered<Ogre>(s);
    // The new scene starts from the 2 kept in the state, so a single laugh reaches 3.
    s.play(revisit, {"3", "e", "n"});
    EXPECT_EQ(revisit->class_name(), "HappyOgre");
    EXPECT_EQ(s.state->score, 5);
}

// A console that tells the same joke over and over and keeps nothing.
class EndlessJokes : public PlayerConsole {
public:
    explicit EndlessJokes(long jokes) : jokes_(jokes) {}
    void print(std::string_view) override {}
    void clear() override {}
    std::optional<std::string> read_line(Reading) override {
        // Three reads make one joke: an opening, a punchline and the answer about another joke.
        // The opening must contain "what", so that exactly one more line is asked for; otherwise
        // the cycle would slip and "y" or "n" would be read as part of a joke.
        switch (reads_++ % 3) {
            case 0:
                return "what do you call a tree?";
            case 1:
                return "a woodsman";
            default:
                // Counts before comparing, so for 3 jokes the answers are "y", "y", "n".
                return ++told_ < jokes_ ? "y" : "n";
        }
    }

private:
    long jokes_;
    long reads_ = 0;
    long told_ = 0;
};

class AlwaysLaughs : public Random {
public:
    // The low end of the 1 to 7 range is a laugh, which needs no second draw, so draws ends up
    // equal to the number of jokes.
    int between(int low, int) override {
        ++draws;
        return low;
    }
    long draws = 0;
};

TEST(Ogre, AHundredThousandJokesEndNormally) {
    EndlessJokes console(100'000);
    AlwaysLaughs random;
    Io io(console, random);
    auto state = std::make_shared<GameState>(new_record());
    Ogre ogre(state, io);

    const auto start = std::chrono::steady_clock::now();
    // Runs the joke directly, without a Session or any routing of lines. If each joke nested
    // another call, this run would go 100,000 calls deep.
    NextScene next = drive(io, ogre.tell_joke(), console);
    const auto took = std::chrono::steady_clock::now() - start;

    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->class_name(), "HappyOgre");
    EXPECT_EQ(random.draws, 100'000);
    EXPECT_EQ(ogre.number("giant_humour"), 100'000);
    // The 5 points are given once for the whole run, however far the humour climbs past 3.
    EXPECT_EQ(state->score, 5);
    EXPECT_LT(took, std::chrono::seconds(3));
}

// He says these lines before he notices whether there are batteries, so they open both the trade
// and the fatal outcome.
const std::string looks_at_radio[] = {
    "Oh I like that yes... let me take a little look.",
    "(you have over the radio to the Woodsman...)",
    "Ah yes, very nice, a model T1000, excellent workmanship, quality craftmanship... max range "
    "of 1000m... very nice very nice...",
};

TEST(HappyOgre, TradesHisMapAndCompassForARadioWithBatteries) {
    Session s;
    // Dropped, but still holding the batteries: the trade asks only about them.
    s.state->items.set("radio", false);
    s.state->game_status.set("radio_has_batteries", true);
    auto scene = entered<HappyOgre>(s);
    NextScene next = s.act(*scene, "radio");
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->class_name(), "Forest");
    EXPECT_THAT(s.output(), ElementsAre(looks_at_radio[0], looks_at_radio[1], looks_at_radio[2],
                                        "Lovely, lovely, I will trade! Thank you!",
                                        "The woodsman handover a map and compass and you leave",
                                        "Congrats! Your score is now: 3"));
    // Copied into a plain vector so that names, values and order can be matched together. The
    // dropped radio stays listed as false, and the map and compass are added after it.
    std::vector<std::pair<std::string, bool>> items(s.state->items.begin(), s.state->items.end());
    EXPECT_THAT(items, ElementsAre(Pair("radio", false), Pair("map", true), Pair("compass", true)));
}

TEST(HappyOgre, ARadioWithoutBatteriesIsFatal) {
    Session s;
    s.state->items.set("radio", true);
    // Here the radio is in hand but the flag is false, the reverse of the trade above: the
    // batteries decide, not the holding.
    s.state->game_status.set("radio_has_batteries", false);
    auto scene = entered<HappyOgre>(s);
    EXPECT_EQ(s.play(scene, {"radio", "leave"}), Game::Ending::death);
    EXPECT_THAT(s.output(),
                ElementsAre(looks_at_radio[0], looks_at_radio[1], looks_at_radio[2],
                            "But there are NO BATTERIES!!! What kind of a fool do you take me "
                            "for! And with a thunderous punch, the woodsman punches you through "
                            "the window and you die!"));
    EXPECT_FALSE(scene->have("map"));
    EXPECT_EQ(s.state->score, 0);
}

TEST(HappyOgre, WantsNothingButTheRadioItself) {
    Session s;
    // With this flag set a plain "radio" would be traded, so the refusals come from the wording
    // alone. "hint" gets the same refusal, as he has no hint of his own.
    s.state->game_status.set("radio_has_batteries", true);
    auto scene = entered<HappyOgre>(s);
    s.play(scene, {"give radio", "trade radio", "hint", "look", "leave"});
    const std::string refusal = "Nah, not interested in that thank you (type \"leave\" to leave)";
    EXPECT_EQ(
        s.output(),
        lines(refusal, refusal, refusal,
              "Ah you are a funny one, I have grown to like you! Say... I like trading, and "
              "I have this lovely map and compass.",
              "Is there anything you would like to trade for them?", "You find a cabin in the wood",
              pictures::forest, "Directions:", "1: Cabin", "2: Back to Plane", ""));
    EXPECT_EQ(scene->class_name(), "Forest");
    EXPECT_FALSE(scene->have("map"));
}

}  // namespace
}  // namespace thornwallowtrail::test
