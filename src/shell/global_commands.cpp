/*
 * Answers the commands that work in every scene. apply_global_action bundles the scene and the
 * store into one Global and runs the line through global_rows, where the first matching row picks
 * the handler. Handlers change the game through the scene or turn to the store for saved games;
 * each named handler except load_game gives back stays(), so the player remains in the current
 * scene.
 */
#include "shell/global_commands.h"

#include "shell/pictures.h"
#include "shell/screens.h"

namespace thornwallowtrail {

namespace {

// What a global command works on: the current scene and the store.
struct Global {
    BaseScene& scene;
    FileHelper& store;
    void say(std::string_view line) { scene.say(line); }
};

NextScene take_batteries_out(Global& g) {
    BaseScene& s = g.scene;
    if (!s.have("radio") && !s.have("torch")) {
        s.say("You dont have anything that has batteries!");
    } else if (s.have("batteries")) {
        s.say("You already took the batteries out!");
    } else {
        s.say("You take out the batteries");
        // One set of batteries serves both devices, so both flags are cleared; otherwise a device
        // could still count as powered while the batteries are loose.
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
    // Tested before the flag: fitted batteries are no longer carried, so repeating the command for
    // the same device gets this reply, not the "already" one.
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

NextScene load_gun(Global& g) {
    BaseScene& s = g.scene;
    // Either one missing gives the same reply. Loading uses up the bullets, so a second "load gun"
    // without new ones also ends here.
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
        g.say("You dont have a radio");
    } else {
        g.say("A standard T1000 army issue 2 way radio.");
        g.scene.io().show(pictures::radio);
    }
    return stays();
}

Task<NextScene> save_game(Global& g) {
    co_await g.store.save_game(g.scene);
    co_return stays();
}

Task<NextScene> load_game(Global& g) {
    // The store's own task is handed on, because its result decides the next scene.
    return g.store.load_game(g.scene);
}

Task<NextScene> delete_game(Global& g) {
    co_await g.store.delete_game();
    co_return stays();
}

using Command = Row<Global>;
// The last row takes any line, so a row placed after it would never be reached. Rows made with
// equals want the whole line: "save game now" falls through to the last row, while "load gun now"
// still loads the gun.
const std::array global_rows{
    Command{equals_any_of({"take batteries out", "take out batteries",
                           "take batteries out of torch", "take batteries out of radio",
                           "take batteries out torch", "take batteries out radio"}),
            take_batteries_out},
    Command{equals_any_of({"put batteries in torch", "put batteries into torch"}),
            put_batteries_in_torch},
    Command{equals_any_of({"put batteries in radio", "put batteries into radio"}),
            put_batteries_in_radio},
    Command{contains_any_of({"load gun", "put bullets in gun"}), load_gun},
    Command{equals("look radio"), look_radio},
    Command{equals("save game"), save_game},
    Command{equals("load game"), load_game},
    Command{equals("delete game"), delete_game},
    Command{equals("help"),
            [](Global& g) {
                g.scene.print_help();
                return stays();
            }},
    Command{equals("menu"),
            [](Global& g) {
                print_menu(g.scene.io());
                return stays();
            }},
    Command{anything(), says("Be more specific")},
};

}  // namespace

// A coroutine, so that a dialogue's Global lives as long as the dialogue.
Task<NextScene> apply_global_action(std::string line, BaseScene& scene, FileHelper& store) {
    // The line is held by value in the coroutine's frame, so it outlasts a dialogue's waits; the
    // scene and the store are references the caller must keep alive until the task ends.
    Global global{scene, store};
    NextScene next = co_await first_match<Global>(global, global_rows, line);
    co_return next;
}

}  // namespace thornwallowtrail
