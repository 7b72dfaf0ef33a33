#include "shell/game.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "saves/restorable_scenes.h"
#include "shell/global_commands.h"
#include "shell/printable.h"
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

Game::Game(Console& console, Random& random, std::filesystem::path save_directory,
           std::optional<PlaceKeeping> keeping)
    : keeps_moves_(console.offers_take_back() && random.rewind_point().has_value()),
      console_(keeping || keeps_moves_ ? screen_.emplace(console) : console),
      random_(random),
      io_(console_, random),
      store_(io_, std::move(save_directory)),
      keeping_(keeping) {
    io_.take_back_from(moves_);
}

void Game::run(const std::optional<KeptPlace>& from) {
    try {
        play(from);
    } catch (const EndOfInput&) {
        if (keeping_)
            finish_place();
        throw;
    }
}

void Game::play(const std::optional<KeptPlace>& from) {
    std::unique_ptr<BaseScene> scene;
    if (from) {
        scene = resume(*from);
    } else {
        start_up();
        scene = new_game();
    }
    bool at_read = from.has_value();
    // Each pass is one turn loop; a load or restart from the death screen
    // starts the next pass, so any number of deaths leaves the stack flat.
    // A move taken back, wherever its command was, also starts the next pass.
    while (true) {
        try {
            switch (run_game(scene, std::exchange(at_read, false))) {
                case Ending::exit:
                    return;
                case Ending::success:
                    end_place();
                    io_.say("Well done! You made it!!!");
                    io_.pause_before_leaving();
                    return;
                case Ending::death:
                    // Dead is dead, however the run then ends: a later run
                    // must not bring the player back alive. A load or a new
                    // start keeps a place again from its first command.
                    end_place();
                    if (!death_screen(scene))
                        return;
                    break;
            }
        } catch (const TakeBack&) {
            scene = take_back();
            at_read = true;
        }
    }
}

void Game::remember_move(const BaseScene& scene) {
    if (!keeps_moves_)
        return;
    const std::optional<std::uint64_t> random_point = random_.rewind_point();
    Move move;
    move.scene = std::string(scene.class_name());
    move.same_scene = scene.same_scene;
    move.random_point = *random_point;
    move.screen = screen_->screen();
    move.folder_changes = store_.folder_changes() - folder_changes_taken_back_;
    moves_.at_read(scene.current_state(), std::move(move));
}

// Back to where the game stood at a command read, as if the command typed
// there had never been: its record, scene and random state, and its screen
// shown again after a line that says what was taken back, which is no part
// of that screen. A saved game written or deleted since stays as it is: the
// line says so.
std::unique_ptr<BaseScene> Game::take_back() {
    std::uint64_t changes_after = store_.folder_changes() - folder_changes_taken_back_;
    Move move = moves_.take_back(changes_after);
    folder_changes_taken_back_ = store_.folder_changes() - move.folder_changes;
    random_.rewind(move.random_point);
    io_.clear();
    const std::string command = move.command.value_or("");
    screen_->print_unrecorded(
        "[Took back: " + (command.empty() ? std::string("an empty line") : printable(command)) +
        (changes_after != move.folder_changes ? "; the saved games stay as they are" : "") + "]");
    for (const std::shared_ptr<const ScreenLine>& line : move.screen) print_as(console_, *line);
    NextScene scene =
        get_class_from_class_name(move.scene, std::make_shared<GameState>(*move.record), io_);
    if (!scene)
        throw std::logic_error("a move names no scene a game can go back to");
    scene->same_scene = move.same_scene;
    return scene;
}

std::unique_ptr<BaseScene> Game::resume(const KeptPlace& place) {
    io_.clear();
    for (const ScreenLine& line : place.screen) print_as(console_, line);
    NextScene scene = get_class_from_class_name(place.record.current_class.value_or(""),
                                                std::make_shared<GameState>(place.record), io_);
    if (!scene)
        throw std::logic_error("a kept place names no scene a game can resume in");
    scene->same_scene = place.same_scene;
    return scene;
}

// A failed write is tried again at every command read, and told once for
// each run of failures: a file held for a moment by another program must not
// leave the player with a place an hour old.
void Game::keep_place(const BaseScene& scene) {
    const ScreenView screen = screen_->screen();
    PlaceSnapshot place{scene.current_state(),
                        scene.same_scene,
                        keeping_->seed,
                        keeping_->random.state(),
                        {screen.begin(), screen.end()}};
    place.record.set_current_class(scene.class_name());
    try {
        keeping_->store.keep(std::move(place));
        keeping_failing_ = false;
    } catch (const std::runtime_error& e) {
        place_failed(e.what());
    }
}

void Game::place_failed(std::string_view reason) {
    if (!std::exchange(keeping_failing_, true))
        io_.say("Your place in the game cannot be kept: " + printable(reason));
}

// Nothing is left to go on with: a later run starts a new game.
void Game::end_place() {
    if (!keeping_)
        return;
    try {
        keeping_->store.remove();
    } catch (const std::runtime_error&) {
        // A place left behind only offers to go on where the game ended.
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

Game::Ending Game::run_game(std::unique_ptr<BaseScene>& scene, bool at_read) {
    while (!scene->dead && !scene->success) {
        const bool shown = std::exchange(at_read, false);
        if (!scene->same_scene && !shown) {
            scene->describe();
            if (scene->dead)
                break;
        }
        remember_move(*scene);
        if (keeping_)
            keep_place(*scene);
        std::string line = io_.read_command();
        moves_.typed(line);
        if (line == "exit") {
            goodbye(keeping_.has_value());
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
        if (const std::string_view key = console_.take_back_key();
            !key.empty() && moves_.can_take_back())
            io_.say("Or press " + std::string(key) + " to take back the move that killed you.");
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
            goodbye(false);
            return false;
        }
    }
}

void Game::goodbye(bool may_come_back) {
    io_.say("Thanks for playing, come back soon!");
    if (may_come_back && finish_place() && !keeping_->come_back_hint.empty())
        io_.say(keeping_->come_back_hint);
    io_.pause_before_leaving();
}

// The last write may fail after the last command was read (a disk full a
// moment later): told then, unless it goes on a run of failures told already.
bool Game::finish_place() {
    try {
        keeping_->store.finish();
        return true;
    } catch (const std::runtime_error& e) {
        place_failed(e.what());
        return false;
    }
}

}  // namespace thornwallowtrail
