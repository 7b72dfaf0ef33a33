#include "shell/game.h"

#include <algorithm>

#include "shell/global_commands.h"
#include "shell/screens.h"
#include "surface/jungle.h"

namespace thornwallowtrail {

namespace {

// "drop gun" names "gun": the text after the first blank, up to the next.
std::string_view dropped_item(std::string_view line) {
    std::string_view rest = line.substr(line.find(' ') + 1);
    return rest.substr(0, rest.find(' '));
}

const PhraseSet global_phrases(GLOBAL_COMMANDS);

std::string lower_case(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; });
    return text;
}

}  // namespace

Game::Game(Console& console, Random& random, std::filesystem::path save_directory)
    : io_(console, random), store_(io_, std::move(save_directory)) {}

void Game::run() {
    start_up();
    std::unique_ptr<BaseScene> scene = new_game();
    // Each pass is one turn loop; a load or restart from the death screen
    // starts the next pass, so any number of deaths leaves the stack flat.
    while (true) {
        switch (run_game(scene)) {
            case Ending::exit:
                return;
            case Ending::success:
                io_.say("Well done! You made it!!!");
                io_.pause_before_leaving();
                return;
            case Ending::death:
                if (!death_screen(scene))
                    return;
                break;
        }
    }
}

void Game::start_up() {
    io_.blank();
    print_menu(io_);
    io_.blank();
    io_.say("Press Enter to begin...");
    io_.pause();
    io_.say("Your plane crashed in a dense jungle, you are thrown from your plane in the crash...");
    print_plane(io_);
    io_.say("Press Enter...");
    io_.pause();
    io_.clear();
}

std::unique_ptr<BaseScene> Game::new_game() {
    return std::make_unique<InitialScene>(std::make_shared<GameState>(), io_);
}

Game::Ending Game::run_game(std::unique_ptr<BaseScene>& scene) {
    while (!scene->dead && !scene->success) {
        if (!scene->same_scene) {
            scene->describe();
            if (scene->dead)
                break;
        }
        std::string line = io_.read_command();
        if (line == "exit") {
            goodbye();
            return Ending::exit;
        }
        if (line.starts_with("drop ")) {
            scene->drop(dropped_item(line));
        } else if (line == "status") {
            io_.clear();
            scene->print_status();
            scene->same_scene = true;
        } else if (global_phrases.occurs_in(line)) {
            if (NextScene next = apply_global_action(line, *scene, store_))
                scene = std::move(next);
            // A load shows where the game goes on, even when nothing was loaded.
            scene->same_scene = line != "load game";
        } else if (NextScene next = scene->apply_action(line)) {
            scene = std::move(next);
        }
    }
    return scene->dead ? Ending::death : Ending::success;
}

bool Game::death_screen(std::unique_ptr<BaseScene>& scene) {
    while (true) {
        io_.say("*** GAME OVER ***");
        io_.say("*** Thanks for playing! ***");
        io_.say("Your score is: " + std::to_string(scene->current_state().score));
        io_.blank();
        print_dead(io_);
        io_.blank();
        io_.say(
            "Type: \"L\": to load a saved game, \"S\": start from the beginning or anything "
            "else to exit");
        std::string answer = lower_case(io_.read_line());
        if (answer == "l") {
            // Nothing loaded: the dead game ends again at once.
            if (NextScene loaded = store_.load_game(*scene)) {
                scene = std::move(loaded);
                return true;
            }
        } else if (answer == "s") {
            scene = new_game();
            return true;
        } else {
            goodbye();
            return false;
        }
    }
}

void Game::goodbye() {
    io_.say("Thanks for playing, come back soon!");
    io_.pause_before_leaving();
}

}  // namespace thornwallowtrail
