// The browser's front end: the page's console, a random source seeded by the
// page and the saved games in the browser's database, around one game.

#include <emscripten.h>

#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <ostream>

#include "browser/browser_console.h"
#include "shell/game.h"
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

int main(int argc, char* argv[]) {
    using namespace thornwallowtrail;
    const std::uint64_t seed = seed_argument(argc, argv);
    load_saved_games(kSaveDirectory);

    PageTranscriptBuffer transcript_buffer;
    std::ostream transcript(&transcript_buffer);
    transcript << transcript_header(THORNWALLOWTRAIL_VERSION, seed,
                                    std::chrono::system_clock::now())
               << std::flush;
    BrowserConsole page;
    TranscriptConsole recorded(page, transcript, [] { tell_transcript_failed(); });
    PictureSetting console(recorded);
    SeededRandom random(seed);
    try {
        Game(console, random, kSaveDirectory).run();
    } catch (const EndOfInput&) {
        // The page ended input: the game is over all the same.
    }
    tell_page_game_ended();
    return 0;
}
