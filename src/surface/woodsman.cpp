/*
 * Plays the woodsman in his two moods: angry as Ogre, trading as HappyOgre. A menu answer earns an
 * insult and perhaps a slap, or starts a run of jokes that raises or lowers the "giant_humour"
 * status. A run that ends with humour of at least 3 leads to HappyOgre, where a radio with
 * batteries buys map and compass and one without them costs the player's life. The joke methods
 * are coroutines, because they wait for input in the middle of a command.
 */
#include "surface/woodsman.h"

#include <array>
#include <string>

#include "shell/record_limits.h"
#include "surface/forest.h"
#include "surface/pictures.h"

namespace thornwallowtrail {

namespace {

// The size is tied to draw(1, 4) in hurl_insult; a longer list needs a wider draw, a shorter one a
// narrower draw.
constexpr std::array<std::string_view, 4> insults{
    "Why you lilly livered hot dang shooting smoking makerel!",
    "You rude little tike!",
    "I ought to smash you for that!",
    "Where did you get your manners!!!",
};

// Indexed by draw(1, 3) - 1 in calc_humour, so size and draw have to change together.
constexpr std::array<std::string_view, 3> complaints{
    "That's a terrible joke!",
    "I dont get it?",
    "My goat outside could tell better jokes than that!",
};

// The line "y" or "Y", the only answers that keep a run of jokes going.
bool wants_another(const std::string& answer) {
    // "yes", "n" and an empty line all end the run.
    return answer == "y" || answer == "Y";
}

const Match asks_back = contains_any_of({"how", "what", "where"});

// Reads what belongs to the joke after the joke itself; its words change
// nothing else.
Task<void> hear_out(Ogre& s, std::string joke) {
    // The joke is taken by value, so the coroutine owns its text across the waits. "knock" is
    // tested first and in lower case: "Knock knock" still fits through its second word, and a joke
    // with both "knock" and "what" is treated as a knock-knock joke.
    if (joke.find("knock") != std::string::npos) {
        s.say("whos there?");
        const std::string who = co_await s.io().read_line();
        // An answer of "Boo" is echoed as "Boo who".
        s.say(who + " who");
        co_await s.io().pause();
    } else if (asks_back(joke)) {
        s.say("I don't know, tell me?");
        co_await s.io().pause();
    }
}

using Angry = Row<Ogre>;
const std::array ogre_rows{
    Angry{contains_any_of({"talk", "look"}),
          [](Ogre& s) {
              // Describing is not harmless here: with the gun in hand it sets dead.
              s.describe();
              return stays();
          }},
    Angry{equals("leave"), [](Ogre& s) { return s.go<Forest>(); }},
    Angry{contains_any_of({"1", "2", "4"}),
          [](Ogre& s) {
              s.hurl_insult();
              return stays();
          }},
    Angry{equals("3"), [](Ogre& s) { return s.tell_joke(); }},
    Angry{equals("hint"), says("I would try to get on his good side")},
    Angry{anything(), says("You cant do that")},
};

// Only the speech both "radio" rows begin with; whether the trade succeeds is decided by which row
// was chosen.
void trade(HappyOgre& s) {
    s.say("Oh I like that yes... let me take a little look.");
    s.say("(you have over the radio to the Woodsman...)");
    s.say(
        "Ah yes, very nice, a model T1000, excellent workmanship, quality craftmanship... max "
        "range of 1000m... very nice very nice...");
}

using Friendly = Row<HappyOgre>;
// The guarded "radio" row has to come first. The second one has no guard and kills, so in front it
// would end the game for a player whose radio works.
const std::array happy_ogre_rows{
    Friendly{equals("look"),
             [](HappyOgre& s) {
                 s.describe();
                 return stays();
             }},
    Friendly{equals("radio"), [](const HappyOgre& s) { return s.is_set("radio_has_batteries"); },
             [](HappyOgre& s) {
                 trade(s);
                 s.say("Lovely, lovely, I will trade! Thank you!");
                 s.say("The woodsman handover a map and compass and you leave");
                 s.inc_score(3, "made_trade");
                 s.take("map");
                 s.take("compass");
                 return s.go<Forest>();
             }},
    Friendly{equals("radio"),
             [](HappyOgre& s) {
                 trade(s);
                 s.say(
                     "But there are NO BATTERIES!!! What kind of a fool do you take me for! And "
                     "with a thunderous punch, the woodsman punches you through the window and "
                     "you die!");
                 s.dead = true;
                 return stays();
             }},
    Friendly{equals("leave"), [](HappyOgre& s) { return s.go<Forest>(); }},
    Friendly{anything(), says("Nah, not interested in that thank you (type \"leave\" to leave)")},
};

}  // namespace

void Ogre::describe() {
    say("Oi what are you doing here and what do you want!!!");
    say("Yells a ferocious looking man who looks exactly like an Ogre (but is actually the "
        "Woodsman.)");
    say("I heard a gunshot and came back to my house to see what was going on...");
    io().blank();
    io().show(pictures::woodsman);
    io().blank();
    // Tested after the picture but before the menu, so a player caught with the gun gets no choice
    // of answers.
    if (have("gun")) {
        say("And YOU HAVE MY GUN!!! You thief... With a mighty swing of his Axe the Ogre, I means "
            "woodsman chops your head off");
        dead = true;
        return;
    }
    say("What are you doing here?");
    say("You say:");
    say("-------------------------------------------");
    say("1: None of your business");
    say("2: Just out camping");
    say("3: Come to bring you a basket of food grandma");
    say("4: I heard the gun shot too and came to help");
}

Task<NextScene> Ogre::apply_action(const std::string& command) {
    same_scene = true;
    return first_match<Ogre>(*this, ogre_rows, command);
}

// The total is in the game's status, not in the scene, so it carries over from one run of jokes to
// the next.
void Ogre::adjust_humour(std::int64_t amount) {
    set_game_status("giant_humour", add_within(number("giant_humour"), amount, kGiantHumourMin));
}

Task<bool> Ogre::calc_humour() {
    // The draw includes both ends, as the list draws here also assume: 1 to 5 amuse him, 6 and 7
    // do not.
    if (io().draw(1, 7) < 6) {
        say("BBBBBUUUUHAHAHAHAAHAHA that is hilarious! Go on tell me another!");
        adjust_humour(1);
    } else {
        say(complaints[io().draw(1, 3) - 1]);
        adjust_humour(-1);
    }
    say("Tell the woodsman another joke? Type: 'Y' or 'N'?");
    const std::string answer = co_await io().read_line();
    co_return wants_another(answer);
}

// Humour is judged only when the player stops. From 0, three laughs reach 3 and stopping there
// wins him over, but one more joke that fails brings it to 2 and he stays angry. The scene has to
// outlive the returned task, which uses it after every wait.
Task<NextScene> Ogre::tell_joke() {
    // A loop, not a call per joke: a run has no length limit. Each wait on
    // a statement of its own, where GCC 12 handles one surely.
    bool another = true;
    while (another) {
        say("Think you are funny hey! Well funny man, tell me a joke...");
        std::string joke = co_await io().read_line();
        co_await hear_out(*this, std::move(joke));
        another = co_await calc_humour();
    }
    // The humour gained so far is kept, so a later run starts from it.
    if (number("giant_humour") < 3)
        co_return stays();
    inc_score(5, "jokes");
    co_return go<HappyOgre>();
}

// A draw of 1 or 2 spares the player; 3, 4 and 5 cost one point of damage.
void Ogre::maybe_annoy_ogre() {
    if (io().draw(1, 5) <= 2)
        return;
    say("With a mighty swipe of his ham sized hand, the Woodsman slaps you across the face");
    damage(1);
}

void Ogre::hurl_insult() {
    say(insults[io().draw(1, 4) - 1]);
    maybe_annoy_ogre();
}

// Offers no numbered menu: the player has to name the radio himself or type "leave".
void HappyOgre::describe() {
    say("Ah you are a funny one, I have grown to like you! Say... I like trading, and I have this "
        "lovely map and compass.");
    say("Is there anything you would like to trade for them?");
}

Task<NextScene> HappyOgre::apply_action(const std::string& command) {
    same_scene = true;
    return first_match<HappyOgre>(*this, happy_ogre_rows, command);
}

}  // namespace thornwallowtrail
