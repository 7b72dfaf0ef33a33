// The browser's front end: the page's console, a random source seeded by the
// page and the saved games in the browser's database, around one game that
// the page drives. The page calls start_game once its saved games are in
// the in-memory folder and it has read the kept moment, then hands the game
// each line typed, each move taken back and each answer of its store; after
// each, the game tells the page what it waits for next (page_hooks.h).

#include <emscripten.h>

#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "browser/browser_console.h"
#include "browser/page_hooks.h"
#include "browser/page_moments.h"
#include "game/game.h"
#include "saves/restorable_scenes.h"
#include "saves/save_directory.h"
#include "shell/play.h"
#include "shell/printable.h"
#include "shell/seeded_random.h"
#include "transcript/console_layers.h"
#include "transcript/transcript_format.h"

namespace thornwallowtrail {

namespace {

// Where the page mounts the browser's database.
constexpr const char* kSaveDirectory = "/saved_games";

// The page gives the seed already checked.
std::uint64_t seed_from(const char* text) {
    std::uint64_t seed = 0;
    std::from_chars(text, text + std::strlen(text), seed);
    return seed;
}

// What the start found where the moment is kept, in one line outside the
// game's screen; nothing when there is nothing to tell.
std::string told(const Recovery& found) {
    using Outcome = Recovery::Outcome;
    const std::string refused =
        "The game kept in this browser cannot be continued (" + printable(found.reason) + "); ";
    switch (found.outcome) {
        case Outcome::none:
        case Outcome::found:
            return {};
        case Outcome::unreachable:
            return refused + "a new game starts.";
        case Outcome::set_aside:
            return refused + "it was moved aside to \"" + printable(found.aside) +
                   "\" and a new game starts.";
        case Outcome::left:
            return refused + "moving it aside failed too (" + printable(found.aside) +
                   "); a new game starts without keeping its place.";
    }
    return {};
}

// One game on the page and all it plays on, its layers in the one order:
// the page, the transcript, the picture setting outermost.
class PageGame {
public:
    PageGame(std::uint64_t seed, std::optional<Moment> kept, PageMoments& moments, bool keep)
        : layers_(page_, nullptr, choice()),
          random_(kept ? kept->random_state : seed),
          game_(layers_.console(), random_, saved_games_,
                keep ? std::optional<MomentKeeping>(MomentKeeping{moments, seed, {}})
                     : std::nullopt) {
        transcript_.write(transcript_header(THORNWALLOWTRAIL_VERSION, seed,
                                            std::chrono::system_clock::now(), kept.has_value()));
        play_.emplace(game_.io(), game_.run(std::move(kept)));
    }

    Play& play() { return *play_; }

private:
    LayerChoice choice() {
        LayerChoice chosen;
        chosen.transcript = &transcript_;
        chosen.transcript_failed = [] { page_transcript_failed(); };
        chosen.pictures = [](Console& inner) { return std::make_unique<PictureSetting>(inner); };
        return chosen;
    }

    BrowserConsole page_;
    PageTranscript transcript_;
    ConsoleLayers layers_;
    SeededRandom random_;
    FolderSaveDirectory saved_games_{kSaveDirectory};
    Game game_;
    std::optional<Play> play_;
};

PageMoments moments;
std::unique_ptr<PageGame> game;

// Tells the page what the game waits for now, or that it ended; runs `step`
// first, which may throw what the game threw.
template <class Step>
void then_tell(Step step) {
    try {
        step();
        if (const std::optional<Awaited> awaited = game->play().awaited())
            page_awaits(awaited->kind);
        else
            page_game_ended();
    } catch (const EndOfInput&) {
        page_game_ended();
    } catch (const std::exception& e) {
        page_stopped(e.what());
    } catch (...) {
        page_stopped("an exception that is no std::exception");
    }
}

void answer(Input input) {
    if (!game)
        return;
    then_tell([&] { game->play().give(std::move(input)); });
}

}  // namespace

}  // namespace thornwallowtrail

// Starts the game of that seed, or the kept one, and runs it to its first
// wait. Returns 1, starting nothing, when the kept moment is refused and
// must first be moved aside: the page moves it, then calls again.
extern "C" EMSCRIPTEN_KEEPALIVE int start_game(const char* seed) {
    using namespace thornwallowtrail;
    Recovery found = recover_moment(moments, restorable_scene_names());
    if (moments.set_aside_asked())
        return 1;
    if (const std::string line = told(found); !line.empty())
        page_tell(line);
    // A refused moment that stays where it was must not be replaced.
    const bool keep = found.outcome != Recovery::Outcome::left;
    const std::uint64_t chosen = found.moment ? found.moment->seed : seed_from(seed);
    if (found.moment)
        page_continued(chosen);
    then_tell(
        [&] { game = std::make_unique<PageGame>(chosen, std::move(found.moment), moments, keep); });
    return 0;
}

// The line the player entered, as UTF-8 already cut where a terminal cuts it.
extern "C" EMSCRIPTEN_KEEPALIVE void give_line(const char* text, int length) {
    using namespace thornwallowtrail;
    answer(Input::line(std::string(text, static_cast<std::size_t>(length))));
}

extern "C" EMSCRIPTEN_KEEPALIVE void take_back() {
    using namespace thornwallowtrail;
    answer(Input::take_back());
}

// The store's answer: 0 once the browser's database keeps the change, or
// the browser's words for why it did not.
extern "C" EMSCRIPTEN_KEEPALIVE void stored(const char* failure) {
    using namespace thornwallowtrail;
    answer(Input::stored(failure == nullptr
                             ? std::string()
                             : std::string("the browser did not store it: ") + failure));
}
