#include "game/game.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "game/global_commands.h"
#include "game/screens.h"
#include "saves/record_members.h"
#include "saves/restorable_scenes.h"
#include "shell/printable.h"
#include "surface/jungle.h"
#include "surface/plane.h"

namespace thornwallowtrail {

namespace {

std::string lower_case(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; });
    return text;
}

}  // namespace

Game::Game(Console& console, Random& random, SaveDirectory& saved_games,
           std::optional<MomentKeeping> keeping)
    : keeps_moves_(console.offers_take_back() && random.rewind_point().has_value()),
      console_(keeping || keeps_moves_ ? screen_.emplace(console) : console),
      random_(random),
      io_(console_, random),
      store_(io_, saved_games),
      keeping_(keeping) {
    io_.take_back_from(moves_);
}

Task<void> Game::run(std::optional<Moment> from) {
    const bool left = co_await unless_thrown<EndOfInput>(play(std::move(from)));
    if (!left) {
        if (keeping_)
            finish_keeping();
        throw EndOfInput{};
    }
}

Task<void> Game::play(std::optional<Moment> from) {
    std::unique_ptr<BaseScene> scene;
    if (from) {
        scene = restore(*from);
    } else {
        co_await start_up();
        scene = new_game();
    }
    bool at_read = from.has_value();
    // Each pass is one turn loop; a load or restart from the death screen
    // starts the next pass, so any number of deaths leaves the stack flat.
    // A move taken back, wherever its command was, also starts the next pass.
    while (true) {
        const std::optional<bool> plays_on =
            co_await unless_thrown<TakeBack>(play_on(scene, std::exchange(at_read, false)));
        if (!plays_on) {
            scene = take_back();
            at_read = true;
        } else if (!*plays_on) {
            co_return;
        }
    }
}

Task<bool> Game::play_on(std::unique_ptr<BaseScene>& scene, bool at_read) {
    const Ending ending = co_await run_game(scene, at_read);
    switch (ending) {
        case Ending::exit:
            break;
        case Ending::success:
            end_kept_moment();
            io_.say("Well done! You made it!!!");
            co_await io_.pause_before_leaving();
            break;
        case Ending::death: {
            // Dead is dead, however the run then ends: a later run must not
            // bring the player back alive. A load or a new start keeps a
            // moment again from its first command.
            end_kept_moment();
            const bool plays_on = co_await death_screen(scene);
            co_return plays_on;
        }
    }
    co_return false;
}

Moment Game::capture(const BaseScene& scene) {
    if (!last_record_ || !(*last_record_ == scene.current_state()))
        last_record_ = std::make_shared<const GameState>(scene.current_state());
    return Moment{last_record_,
                  std::string(scene.class_name()),
                  scene.same_scene,
                  keeping_ ? keeping_->seed : 0,
                  random_.rewind_point().value_or(0),
                  screen_->screen()};
}

// Back to where the game stood at a command read, as if the command typed
// there had never been: its record, scene and random state, and its screen
// shown again.
std::unique_ptr<BaseScene> Game::restore(const Moment& moment,
                                         std::optional<std::string> shown_before) {
    random_.rewind(moment.random_state);
    io_.clear();
    if (shown_before)
        screen_->print_unrecorded(*shown_before);
    for (const std::shared_ptr<const ScreenLine>& line : moment.screen) print_as(console_, *line);
    NextScene scene =
        get_class_from_class_name(moment.scene, std::make_shared<GameState>(*moment.record), io_);
    if (!scene)
        throw std::logic_error("a moment names no scene a game can go back to");
    scene->same_scene = moment.same_scene;
    return scene;
}

// The moment before the command, after a line that says what was taken back,
// which is no part of that moment's screen. A saved game written or deleted
// since stays as it is: the line says so.
std::unique_ptr<BaseScene> Game::take_back() {
    std::uint64_t changes_after = store_.folder_changes() - folder_changes_taken_back_;
    Move move = moves_.take_back(changes_after);
    folder_changes_taken_back_ = store_.folder_changes() - move.folder_changes;
    const std::string command = move.command.value_or("");
    return restore(
        move.moment,
        "[Took back: " + (command.empty() ? std::string("an empty line") : printable(command)) +
            (changes_after != move.folder_changes ? "; the saved games stay as they are" : "") +
            "]");
}

// A failed write is tried again at every command read, and told once for
// each run of failures: a file held for a moment by another program must not
// leave the player with a moment an hour old.
void Game::keep(const Moment& moment) {
    try {
        keeping_->store.keep(moment);
        keeping_failing_ = false;
    } catch (const std::runtime_error& e) {
        keeping_failed(e.what());
    }
}

void Game::keeping_failed(std::string_view reason) {
    if (!std::exchange(keeping_failing_, true))
        io_.say("Your place in the game cannot be kept: " + printable(reason));
}

// Nothing is left to go on with: a later run starts a new game.
void Game::end_kept_moment() {
    if (!keeping_)
        return;
    try {
        keeping_->store.remove();
    } catch (const std::runtime_error&) {
        // A moment left behind only offers to go on where the game ended.
    }
}

// The last write may fail after the last command was read (a disk full a
// moment later): told then, unless it goes on a run of failures told already.
bool Game::finish_keeping() {
    try {
        keeping_->store.finish();
        return true;
    } catch (const std::runtime_error& e) {
        keeping_failed(e.what());
        return false;
    }
}

Task<void> Game::start_up() {
    io_.blank();
    print_menu(io_);
    io_.blank();
    io_.say("Press Enter to begin...");
    co_await io_.pause();
    io_.say("Your plane crashed in a dense jungle, you are thrown from your plane in the crash...");
    print_plane(io_);
    io_.say("Press Enter...");
    co_await io_.pause();
    io_.clear();
}

std::unique_ptr<BaseScene> Game::new_game() {
    return std::make_unique<InitialScene>(std::make_shared<GameState>(new_record()), io_);
}

Task<Game::Ending> Game::run_game(std::unique_ptr<BaseScene>& scene, bool at_read) {
    while (!scene->dead && !scene->success) {
        const bool shown = std::exchange(at_read, false);
        if (!scene->same_scene && !shown) {
            scene->describe();
            if (scene->dead)
                break;
        }
        if (keeps_moves_ || keeping_) {
            Moment moment = capture(*scene);
            if (keeping_)
                keep(moment);
            if (keeps_moves_)
                moves_.at_read(std::move(moment),
                               store_.folder_changes() - folder_changes_taken_back_);
        }
        const std::string line = co_await io_.read_command();
        moves_.typed(line);
        GlobalAnswer global = answer_globally(line, *scene, store_);
        if (global.command == nullptr) {
            NextScene next = co_await scene->apply_action(line);
            if (next)
                scene = std::move(next);
        } else if (global.command->leaves) {
            co_await goodbye(keeping_.has_value());
            co_return Ending::exit;
        } else {
            NextScene next = co_await std::move(global.next);
            if (next)
                scene = std::move(next);
            // A load shows where the game goes on, even when nothing was loaded.
            if (global.command->gated)
                scene->same_scene = !global.command->shows_scene;
        }
    }
    co_return scene->dead ? Ending::death : Ending::success;
}

Task<bool> Game::death_screen(std::unique_ptr<BaseScene>& scene) {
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
        const std::string typed = co_await io_.read_line();
        const std::string answer = lower_case(typed);
        if (answer == "l") {
            // Nothing loaded: the dead game ends again at once.
            NextScene loaded = co_await store_.load_game(*scene);
            if (loaded) {
                scene = std::move(loaded);
                co_return true;
            }
        } else if (answer == "s") {
            scene = new_game();
            co_return true;
        } else {
            co_await goodbye(false);
            co_return false;
        }
    }
}

Task<void> Game::goodbye(bool may_come_back) {
    io_.say("Thanks for playing, come back soon!");
    if (may_come_back && finish_keeping() && !keeping_->come_back_hint.empty())
        io_.say(keeping_->come_back_hint);
    co_await io_.pause_before_leaving();
}

}  // namespace thornwallowtrail
