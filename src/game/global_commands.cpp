/*
 * Answers the commands that work alike in every scene, from one ordered table of rows. A typed
 * line is first tested for the phrases of the gated rows, then the first row that matches is
 * carried out: an effect or message at once, a dialogue as a task for the caller to await, and
 * leaving by the caller itself. A line that no row takes goes back with a null command, and the
 * scene answers it. Row order matters, since the last row matches anything that passed the gate.
 */
#include "game/global_commands.h"

#include "game/screens.h"
#include "shell/pictures.h"

namespace thornwallowtrail {

namespace {

// One batteries item serves both devices, so it comes out whichever device the line names, and
// holding it loose counts as already taken out.
NextScene take_batteries_out(Global& g) {
    BaseScene& s = g.scene;
    if (!s.have("radio") && !s.have("torch")) {
        s.say("You dont have anything that has batteries!");
    } else if (s.have("batteries")) {
        s.say("You already took the batteries out!");
    } else {
        s.say("You take out the batteries");
        // Both flags are cleared because the item may have been in either device; one left set
        // would make put_batteries refuse to refill that device.
        s.set_game_status("radio_has_batteries", false);
        s.set_game_status("torch_has_batteries", false);
        s.take("batteries");
        s.inc_score(2, "take batteries out");
    }
    return stays();
}

// Puts the loose batteries into the radio or the torch. Only the batteries
// and that device's flag are tested, not whether the device is carried.
void put_batteries(BaseScene& s, std::string_view flag, std::string_view done,
                   std::string_view already, int points, std::string_view keyword) {
    // Loose batteries are tested before the flag, so repeating a successful command gives "You
    // dont have any batteries!": the first run used them up. Dropping them last keeps one set from
    // powering both devices.
    if (!s.have("batteries")) {
        s.say("You dont have any batteries!");
    } else if (s.is_set(flag)) {
        s.say(already);
    } else {
        s.say(done);
        s.set_game_status(flag, true);
        s.inc_score(points, keyword);
        s.drop("batteries", true);
    }
}

NextScene put_batteries_in_torch(Global& g) {
    put_batteries(g.scene, "torch_has_batteries", "You put the batteries in the torch.",
                  "The torch already has batteries!", 5, "torch_batteries");
    return stays();
}

NextScene put_batteries_in_radio(Global& g) {
    put_batteries(g.scene, "radio_has_batteries", "You put the batteries in the radio.",
                  "The radio already has batteries!", 2, "radio_batteries");
    return stays();
}

// Loading uses up the bullets, so a second attempt normally stops at the first test. "Already
// loaded" is reached only with bullets in hand again.
NextScene load_gun(Global& g) {
    BaseScene& s = g.scene;
    if (!s.have("gun") || !s.have("bullets")) {
        s.say("You dont have that");
    } else if (s.is_set("gun_loaded")) {
        s.say("The gun is already loaded");
    } else {
        s.say(
            "You load the gun. Ahhhh, you feel 10 feet tall... However you wish you spent more "
            "time in the shooting range...");
        s.set_game_status("gun_loaded", true);
        s.drop("bullets", true);
    }
    return stays();
}

NextScene look_radio(Global& g) {
    if (!g.scene.have("radio")) {
        g.scene.say("You dont have a radio");
    } else {
        g.scene.say("A standard T1000 army issue 2 way radio.");
        g.scene.io().show(pictures::radio);
    }
    return stays();
}

NextScene status(Global& g) {
    g.scene.clear();
    g.scene.print_status();
    // This row is not gated, so run_game does not set same_scene afterwards. Without this line the
    // scene could describe itself again below the status.
    g.scene.same_scene = true;
    return stays();
}

// "drop gun" names "gun": the text after the first blank, up to the next.
NextScene drop(Global& g) {
    // For "drop gun now" the rest is "gun now" and the name "gun". With no second blank, find
    // gives npos and substr keeps the whole rest.
    std::string_view rest = g.line.substr(g.line.find(' ') + 1);
    g.scene.drop(rest.substr(0, rest.find(' ')));
    return stays();
}

NextScene help(Global& g) {
    g.scene.print_help();
    return stays();
}

NextScene menu(Global& g) {
    print_menu(g.scene.io());
    return stays();
}

// Global is taken by value so that the coroutine frame holds its own copy; the one in
// answer_globally is gone once that returns. The scene, store and line it refers to must still
// outlive the task.
Task<NextScene> save_game(Global g) {
    co_await g.store.save_game(g.scene);
    co_return stays();
}

// Hands on the store's own task, so a loaded scene reaches run_game as the next one. A null result
// keeps the current scene.
Task<NextScene> load_game(Global g) {
    return g.store.load_game(g.scene);
}

Task<NextScene> delete_game(Global g) {
    co_await g.store.delete_game();
    co_return stays();
}

GlobalCommand leaves(Match match, std::string_view menu_line) {
    GlobalCommand command;
    command.match = std::move(match);
    command.menu_line = menu_line;
    command.leaves = true;
    return command;
}

// The row is tried on every line, gated or not. The text is kept as a view, so pass literals; an
// empty one keeps the row out of the menu.
GlobalCommand does(Match match, NextScene (*effect)(Global&), std::string_view menu_line = {}) {
    GlobalCommand command;
    command.match = std::move(match);
    command.menu_line = menu_line;
    command.effect = effect;
    return command;
}

GlobalCommand gated(GlobalCommand command) {
    command.gated = true;
    return command;
}

GlobalCommand gated(Match match, NextScene (*effect)(Global&), std::string_view menu_line = {}) {
    return gated(does(std::move(match), effect, menu_line));
}

// With shows_scene true, run_game clears same_scene after the dialogue and the scene describes
// itself again; otherwise it stays quiet.
GlobalCommand gated(Match match, Task<NextScene> (*dialogue)(Global), std::string_view menu_line,
                    bool shows_scene = false) {
    GlobalCommand command;
    command.match = std::move(match);
    command.gated = true;
    command.menu_line = menu_line;
    command.dialogue = dialogue;
    command.shows_scene = shows_scene;
    return command;
}

GlobalCommand gated(Match match, Says says) {
    GlobalCommand command;
    command.match = std::move(match);
    command.gated = true;
    command.message = says.text;
    return command;
}

// The menu lists the rows that have a line in it, in this order.
const std::array global_rows{
    leaves(equals("exit"), "\"exit\" if you want to quit"),
    does(equals("status"), status,
         "\"status\" to see what you are carrying, your score and your life"),
    gated(equals("load game"), load_game, "\"load game\" to load a saved game", true),
    gated(equals("save game"), save_game, "\"save game\" to save your game"),
    gated(equals("delete game"), delete_game, "\"delete game\" to delete a saved game"),
    gated(equals("help"), help, "\"help\" for information about how to play this kind of game"),
    gated(equals("menu"), menu, "\"menu\" to show this menu"),
    does(starts_with("drop "), drop),
    gated(equals_any_of({"take batteries out", "take out batteries", "take batteries out of torch",
                         "take batteries out of radio", "take batteries out torch",
                         "take batteries out radio"}),
          take_batteries_out),
    gated(equals_any_of({"put batteries in torch", "put batteries into torch"}),
          put_batteries_in_torch),
    gated(equals_any_of({"put batteries in radio", "put batteries into radio"}),
          put_batteries_in_radio),
    gated(contains_any_of({"load gun", "put bullets in gun"}), load_gun),
    gated(equals("look radio"), look_radio),
    gated(anything(), says("Be more specific")),
};

// A line goes to the gated rows when it holds one of their phrases.
const PhraseSet& gate() {
    // Built from the table on the first call, so a new gated row extends the gate by itself.
    // Phrases of ungated rows such as "drop " are left out.
    static const PhraseSet phrases = [] {
        std::vector<std::string_view> all;
        for (const GlobalCommand& command : global_rows) {
            if (command.gated) {
                for (std::string_view phrase : command.match.phrases()) all.push_back(phrase);
            }
        }
        return PhraseSet(all);
    }();
    return phrases;
}

}  // namespace

std::span<const GlobalCommand> global_commands() {
    return global_rows;
}

GlobalAnswer answer_globally(std::string_view line, BaseScene& scene, FileHelper& store) {
    // "help me" holds a gated phrase but equals no row, so it falls through to "Be more specific".
    // A line without such a phrase skips the gated rows, that last one included.
    const bool gated_line = gate().occurs_in(line);
    for (const GlobalCommand& command : global_rows) {
        if ((command.gated && !gated_line) || !command.match(line))
            continue;
        // The pointer stays valid because the table lives as long as the program. The next task
        // starts out as a ready "stay here", which serves rows that only leave or speak.
        GlobalAnswer answer{&command};
        Global global{scene, store, line};
        if (command.leaves) {
        } else if (command.dialogue != nullptr) {
            answer.next = command.dialogue(global);
        } else if (command.effect != nullptr) {
            // The effect has already run when its result is wrapped, so the caller can await
            // effects and dialogues in the same way.
            answer.next = Task<NextScene>::ready(command.effect(global));
        } else {
            scene.say(command.message);
        }
        return answer;
    }
    return {};
}

}  // namespace thornwallowtrail
