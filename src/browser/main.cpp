// The browser's front end: the page's console, a random source seeded by the
// page and the saved games in the browser's database, around one game.

#include <emscripten.h>

#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>

#include "browser/browser_console.h"
#include "browser/page_place.h"
#include "browser/save_directory.h"
#include "shell/game.h"
#include "shell/printable.h"
#include "shell/seeded_random.h"
#include "transcript/transcript_console.h"
#include "transcript/transcript_format.h"

namespace {

// Where the page mounts the browser's database.
constexpr const char* kSaveDirectory = "/saved_games";

// The page gives the seed as the one argument, already checked.
std::uint64_t seed_argument(int argc, char* argv[]) {
    std::uint64_t seed = 0;
    if (argc > 1)
        std::from_chars(argv[1], argv[1] + std::strlen(argv[1]), seed);
    return seed;
}

// Makes the directory and has the page copy the saved games of the
// browser's database into it before the first read of them.
// clang-format off
EM_ASYNC_JS(void, load_saved_games, (const char* directory), {
    const path = UTF8ToString(directory);
    FS.mkdir(path);
    await Module.page.loadSavedGames(path);
});

EM_JS(void, tell_transcript_failed, (), { Module.page.transcriptFailed(); });
// clang-format on

}  // namespace

// In the game's namespace, as it waits for the page: the module is built to
// wait only through functions named there (asyncify_only.txt).
namespace thornwallowtrail {
namespace {

// The place the page kept, or nothing. One that is refused is moved aside,
// never lost, and the player told in one line; if even that fails, `keep`
// turns false so this game does not replace it.
std::optional<KeptPlace> kept_place(PlaceStore& store, bool& keep) {
    std::string told;
    try {
        if (const std::optional<std::string> text = store.read())
            return read_kept_place(*text);
        return std::nullopt;
    } catch (const std::runtime_error& e) {
        told = "The game kept in this browser cannot be continued (" + printable(e.what()) + "); ";
    }
    try {
        told +=
            "it was moved aside to \"" + printable(store.set_aside()) + "\" and a new game starts.";
    } catch (const std::runtime_error& e) {
        keep = false;
        told += "moving it aside failed too (" + printable(e.what()) +
                "); a new game starts without keeping its place.";
    }
    tell_page(told);
    return std::nullopt;
}

}  // namespace
}  // namespace thornwallowtrail

int main(int argc, char* argv[]) {
    using namespace thornwallowtrail;
    load_saved_games(kSaveDirectory);
    // The page always keeps its place, and goes on from the one it kept.
    PagePlace place;
    bool keep = true;
    const std::optional<KeptPlace> kept = kept_place(place, keep);
    const std::uint64_t seed = kept ? kept->seed : seed_argument(argc, argv);
    if (kept)
        tell_page_continued(seed);

    PageTranscriptBuffer transcript_buffer;
    std::ostream transcript(&transcript_buffer);
    transcript << transcript_header(THORNWALLOWTRAIL_VERSION, seed,
                                    std::chrono::system_clock::now(), kept.has_value())
               << std::flush;
    BrowserConsole page;
    TranscriptConsole recorded(page, transcript, [] { tell_transcript_failed(); });
    PictureSetting console(recorded);
    SeededRandom random(kept ? kept->random_state : seed);
    std::optional<PlaceKeeping> keeping;
    if (keep)
        keeping.emplace(PlaceKeeping{place, random, seed, {}});
    try {
        BrowserSaveDirectory saved_games(kSaveDirectory);
        Game(console, random, saved_games, keeping).run(kept);
    } catch (const EndOfInput&) {
        // The page ended input: the game is over all the same.
    }
    tell_page_game_ended();
    return 0;
}
