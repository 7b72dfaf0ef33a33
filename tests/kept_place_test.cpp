#include "saves/kept_place.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <stdexcept>

#include "saves/saved_game_format.h"
#include "shell/game.h"
#include "shell/screen_reader_console.h"
#include "shell/seeded_random.h"
#include "support/every_picture.h"
#include "support/lines.h"
#include "support/scripted_console.h"
#include "support/session.h"
#include "support/walkthrough.h"
#include "surface/pictures.h"

namespace thornwallowtrail::test {
namespace {

using ::testing::HasSubstr;

constexpr std::uint64_t kKindSeed = 2333;  // the walkthrough gets through on it
const Lines kWalkthrough =
    concat({to_the_plane, to_the_cave, through_the_maze, to_the_cliff, {""}});
constexpr std::string_view kHint = "Come back with --continue.";

// A store in memory, as a front end's would be on its disk.
class MemoryPlace : public PlaceStore {
public:
    std::optional<std::string> read() override { return text; }
    void write(std::string_view kept) override {
        bool fails = full;
        if (!failing.empty()) {
            fails = failing.front();
            failing.pop_front();
        }
        if (fails)
            throw std::runtime_error("No space left on device");
        text = std::string(kept);
    }
    void remove() override { text.reset(); }
    std::string set_aside() override { return "aside"; }

    std::optional<std::string> text;
    bool full = false;
    std::deque<bool> failing;  // whether each next write fails, before `full` counts
};

// One run of the program on the lines, keeping its place in the store; from
// the place the store holds when `continued`.
ScriptedConsole play(MemoryPlace& store, const Lines& lines, bool continued = false) {
    std::optional<KeptPlace> from;
    if (continued)
        from = read_kept_place(store.text.value());
    ScriptedConsole console(lines);
    SeededRandom random(from ? from->random_state : kKindSeed);
    TempDir root;
    Game game(console, random, root.path() / "saves",
              PlaceKeeping{store, random, kKindSeed, kHint});
    try {
        game.run(from);
    } catch (const EndOfInput&) {
    }
    return console;
}

// What the screen showed before the n-th read: the lines printed since the
// last clear.
Lines screen_before_read(const Lines& transcript, std::size_t n) {
    const Lines after = from_read(transcript, n);
    const auto end = transcript.end() - static_cast<std::ptrdiff_t>(after.size());
    auto start = std::find(std::make_reverse_iterator(end), transcript.rend(), kClear).base();
    Lines screen;
    std::copy_if(start, end, std::back_inserter(screen),
                 [](const std::string& line) { return !line.starts_with("> "); });
    return screen;
}

std::size_t tallest_picture() {
    std::size_t rows = 0;
    for (const NamedPicture& named : every_picture()) rows = std::max(rows, named.picture.size());
    return rows;
}

// The lines played straight through, and stopped at each command read and
// continued from the place kept there, print the same from the next typed
// line on; the continued game first shows the screen it was stopped at.
// Returns how many stops were tried.
int expect_continues_as_if_never_stopped(const Lines& lines) {
    MemoryPlace straight_store;
    const ScriptedConsole straight = play(straight_store, lines);
    const Lines whole = straight.transcript();
    const std::vector<Reading>& reads = straight.readings();
    int stops = 0;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        if (reads[n] != Reading::command)
            continue;
        ++stops;
        const Lines a(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(n));
        const Lines b(lines.begin() + static_cast<std::ptrdiff_t>(n), lines.end());
        MemoryPlace store;
        play(store, a);
        EXPECT_TRUE(store.text) << "stopped before line " << n;
        if (!store.text)
            continue;
        const Lines continued = play(store, b, true).transcript();
        EXPECT_EQ(from_read(continued, 0), from_read(whole, n)) << "stopped before line " << n;
        // A screen that scrolled on for long shows its last lines, where a
        // picture cut by the limit is left out whole.
        const Lines shown = screen_before_read(continued, 0);
        const Lines screen = screen_before_read(whole, n);
        const std::size_t kept = std::min(screen.size(), ScreenRecorder::kMaxLines);
        EXPECT_LE(shown.size(), kept) << "stopped before line " << n;
        EXPECT_GT(shown.size() + tallest_picture(), kept) << "stopped before line " << n;
        if (shown.size() <= screen.size()) {
            EXPECT_EQ(shown,
                      Lines(screen.end() - static_cast<std::ptrdiff_t>(shown.size()), screen.end()))
                << "stopped before line " << n;
        }
    }
    return stops;
}

TEST(KeptPlace, AGameContinuedAtAnyCommandGoesOnAsIfNeverStopped) {
    // The plane, the crossroads, the cave, the maze's rooms, the woodsman...
    EXPECT_GT(expect_continues_as_if_never_stopped(kWalkthrough), 60);
    // A drop, which leaves the scene's own truth values alone, after a
    // command that kept the scene, and after one that showed the status.
    EXPECT_EQ(expect_continues_as_if_never_stopped(
                  {"", "", "look pocket", "drop radio", "status", "drop radio", "look"}),
              5);
}

// Dead is dead: the place is dropped before the death screen asks, so no way
// of leaving it brings the player back alive; a new start keeps a place again.
TEST(KeptPlace, DeathEndsThePlaceAtOnce) {
    const Lines to_death{"", "", "climb", "jump"};
    MemoryPlace store;
    play(store, to_death);  // input ends at the death screen
    EXPECT_FALSE(store.text);

    play(store, concat({to_death, {"s"}}));
    ASSERT_TRUE(store.text);
    // Started again: the place is the jungle floor's, with nothing scored.
    EXPECT_EQ(read_kept_place(*store.text).record.current_class, "InitialScene");
    EXPECT_EQ(read_kept_place(*store.text).record.score, 0);

    play(store, concat({to_death, {"anything else"}}));
    EXPECT_FALSE(store.text);
}

TEST(KeptPlace, LeavingByExitKeepsThePlaceAndSaysHowToComeBack) {
    MemoryPlace store;
    const Lines out = play(store, {"", "", "climb", "exit", ""}).output();
    EXPECT_THAT(out, ::testing::IsSupersetOf(
                         Lines{"Thanks for playing, come back soon!", std::string(kHint)}));
    ASSERT_TRUE(store.text);
    EXPECT_EQ(read_kept_place(*store.text).record.current_class, "InTree");
}

// A place that cannot be written is told once and the game goes on, without
// a hint that would promise what was not kept.
TEST(KeptPlace, AStoreThatFailsIsToldOnceAndTheGamePlaysOn) {
    MemoryPlace store;
    store.full = true;
    const Lines out = play(store, {"", "", "climb", "look plane", "exit", ""}).output();
    EXPECT_EQ(std::count(out.begin(), out.end(),
                         "Your place in the game cannot be kept: No space left on device"),
              1);
    EXPECT_THAT(out, ::testing::Contains("You notice that your co-pilot is still alive in the "
                                         "plane!"));
    EXPECT_THAT(out, ::testing::Not(::testing::Contains(std::string(kHint))));
}

// A write that fails is tried again at the next command read: the place
// catches up once writing works again, and each run of failures is told once.
TEST(KeptPlace, AFailedWriteIsTriedAgainAndEachRunOfFailuresToldOnce) {
    MemoryPlace store;
    store.failing = {false, true, true, false, true, false};
    const Lines out = play(store, {"", "", "look pocket", "climb", "look plane", "look tree",
                                   "look plane", "exit", ""})
                          .output();
    EXPECT_EQ(std::count(out.begin(), out.end(),
                         "Your place in the game cannot be kept: No space left on device"),
              2);
    ASSERT_TRUE(store.text);
    EXPECT_EQ(read_kept_place(*store.text).record.current_class, "InTree");
    EXPECT_THAT(out, ::testing::Contains(std::string(kHint)));
}

// A screen that scrolled on past what is kept comes back as its newest 200
// lines exactly.
TEST(KeptPlace, ALongScreenComesBackAsItsNewestLines) {
    Lines lines{"", "", "look pocket", "look pocket"};
    lines.insert(lines.end(), 250, "xyzzy");
    MemoryPlace straight_store;
    const Lines straight = play(straight_store, lines).transcript();
    MemoryPlace store;
    play(store, lines);
    const Lines shown = screen_before_read(play(store, {}, true).transcript(), 0);
    const Lines screen = screen_before_read(straight, lines.size());
    ASSERT_GT(screen.size(), 250u);
    ASSERT_EQ(shown.size(), 200u);
    EXPECT_EQ(shown, Lines(screen.end() - 200, screen.end()));
}

// A kept picture is shown again as a picture, so a screen reader hears it in
// words when the game goes on, whichever way the game that kept it showed it.
TEST(KeptPlace, APictureShownAgainIsSaidInWordsToAScreenReader) {
    MemoryPlace store;
    play(store, {"", ""});
    const KeptPlace from = read_kept_place(store.text.value());
    ScriptedConsole console(Lines{});
    ScreenReaderConsole screen_reader(console);
    SeededRandom random(from.random_state);
    TempDir root;
    try {
        Game(screen_reader, random, root.path() / "saves").run(from);
    } catch (const EndOfInput&) {
    }
    const Lines shown = console.transcript();
    EXPECT_THAT(shown, ::testing::Contains(described(pictures::jungle)));
    for (std::string_view row : pictures::jungle) {
        if (row.size() > 8) {
            EXPECT_THAT(shown, ::testing::Not(::testing::Contains(std::string(row))));
        }
    }
}

// A record with a member of its own `size` bytes, as a loaded game may hold.
GameState record_of_size(std::size_t size) {
    GameState record;
    record.member_order.push_back("padding");
    record.unknown_members =
        OrderedMap<std::string>({{"padding", "\"" + std::string(size, 'x') + "\""}});
    record.set_current_class("InitialScene");
    return record;
}

// What is kept is what the next start reads: no more than the limit, the
// newest lines of the screen that fit with the record, or nothing at all.
TEST(KeptPlace, AKeptPlaceFitsTheLimitWithTheNewestLinesThatFit) {
    PlaceSnapshot place{record_of_size(kMaxKeptPlaceSize - 1000), false, 1, 2, {}};
    for (int n = 0; n < 50; ++n)
        place.screen.push_back(std::make_shared<const ScreenLine>(
            ScreenLine{LineKind::prose, std::string(60, 'a') + std::to_string(n)}));
    ASSERT_GT(kept_place_text(place).size(), kMaxKeptPlaceSize);

    const std::optional<std::string> text = kept_place_text_within(place, kMaxKeptPlaceSize);
    ASSERT_TRUE(text);
    EXPECT_LE(text->size(), kMaxKeptPlaceSize);
    const KeptPlace kept = read_kept_place(*text);
    ASSERT_FALSE(kept.screen.empty());
    EXPECT_LT(kept.screen.size(), place.screen.size());
    EXPECT_EQ(kept.screen.back().text, place.screen.back()->text);
    // One line more would not have fitted.
    PlaceSnapshot more = place;
    more.screen.erase(more.screen.begin(),
                      more.screen.end() - static_cast<std::ptrdiff_t>(kept.screen.size() + 1));
    EXPECT_GT(kept_place_text(more).size(), kMaxKeptPlaceSize);

    const PlaceSnapshot small{record_of_size(10), false, 1, 2, place.screen};
    EXPECT_EQ(kept_place_text_within(small, kMaxKeptPlaceSize), kept_place_text(small));
    const PlaceSnapshot huge{record_of_size(kMaxKeptPlaceSize), false, 1, 2, {}};
    EXPECT_EQ(kept_place_text_within(huge, kMaxKeptPlaceSize), std::nullopt);
}

// A game grown past what can be kept (a large saved game loaded) says so
// once, leaves no older place that would bring back a past moment, and
// promises no way back.
TEST(KeptPlace, AGameTooLargeToKeepIsToldOnceAndLeavesNoOlderPlace) {
    MemoryPlace store;
    store.text = "an older place";
    KeptPlace from;
    from.record = record_of_size(kMaxKeptPlaceSize);
    from.random_state = kKindSeed;
    ScriptedConsole console({"look", "look", "exit", ""});
    SeededRandom random(kKindSeed);
    TempDir root;
    Game game(console, random, root.path() / "saves",
              PlaceKeeping{store, random, kKindSeed, kHint});
    game.run(from);
    const Lines out = console.output();
    EXPECT_EQ(std::count(out.begin(), out.end(),
                         "Your place in the game cannot be kept: " + std::string(kPlaceTooLarge)),
              1);
    EXPECT_FALSE(store.text);
    EXPECT_THAT(out, ::testing::Not(::testing::Contains(std::string(kHint))));
}

// A store whose newest write fails after the last command was read, as a
// terminal's writes a moment later.
class LateFailingPlace : public MemoryPlace {
public:
    void finish() override {
        if (fails_late)
            throw std::runtime_error("No space left on device");
    }
    bool fails_late = true;
};

// Whether the newest place was written decides what leaving says: the way
// back only when it was, its failure otherwise, by "exit" and by the end
// of input alike.
TEST(KeptPlace, LeavingTellsTheWayBackOnlyWhenTheNewestPlaceIsKept) {
    const std::string failure = "Your place in the game cannot be kept: No space left on device";
    for (const bool fails : {false, true}) {
        for (const Lines& lines : {Lines{"", "", "climb", "exit", ""}, Lines{"", "", "climb"}}) {
            LateFailingPlace store;
            store.fails_late = fails;
            const Lines out = play(store, lines).output();
            const bool by_exit = lines.size() == 5;
            EXPECT_EQ(std::count(out.begin(), out.end(), std::string(kHint)),
                      by_exit && !fails ? 1 : 0)
                << fails << by_exit;
            EXPECT_EQ(std::count(out.begin(), out.end(), failure), fails ? 1 : 0)
                << fails << by_exit;
        }
    }
}

TEST(KeptPlace, TheTextReadsBackAsWritten) {
    KeptPlace place;
    place.record.score = 12;
    place.record.items.set("torch", true);
    place.record.set_current_class("Cave");
    place.same_scene = true;
    place.seed = 18446744073709551615u;
    place.random_state = 42;
    place.screen = {{LineKind::prose, "Life: 6 \"quoted\"\tand ünïcode"},
                    {LineKind::drawn, "  /\\  "},
                    {LineKind::laid_out, "help   menu"},
                    {LineKind::picture, "A cave.", {" __ ", "/  \\", ""}}};
    EXPECT_EQ(read_kept_place(kept_place_text(place)), place);
}

TEST(KeptPlace, ATextThatIsNoPlaceIsRefusedSayingWhy) {
    KeptPlace place;
    place.record.set_current_class("Cave");
    const std::string good = kept_place_text(place);
    const std::string game = saved_game_text(place.record);
    auto with = [&](std::string_view from, std::string_view to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    const struct {
        std::string text;
        std::string reason;
    } cases[] = {
        {"", "not JSON"},
        {"[]", "not a JSON object"},
        {with("\"kept_place\": 1", "\"kept_place\": 2"), "a version of the game"},
        {with("\"seed\": 0", "\"seed\": -1"), "'seed' is not a whole number"},
        {with("\"random\": 0, ", ""), "'random' is missing"},
        {with("\"same_scene\": false", "\"same_scene\": 1"), "'same_scene' is not true or false"},
        {with("\"screen\": []", "\"screen\": [[\"bold\", \"x\"]]"), "of no kind the game knows"},
        {with("\"screen\": []", "\"screen\": [\"x\"]"), "not a kind and a text"},
        {with("\"screen\": []", "\"screen\": [[\"prose\", \"x\", []]]"), "not a kind and a text"},
        {with("\"screen\": []", "\"screen\": [[\"picture\", \"A cave.\"]]"),
         "not a description and its rows"},
        {with("\"screen\": []", "\"screen\": [[\"picture\", \"\", [\"x\"]]]"),
         "no description of 1 to 120"},
        {with("\"screen\": []", "\"screen\": [[\"picture\", \"A\\u001b[2J\", [\"x\"]]]"),
         "no description of 1 to 120"},
        {with("\"screen\": []", "\"screen\": [[\"picture\", \"A cave.\", [1]]]"),
         "a row of a picture"},
        {with("\"screen\": []", "\"screen\": []" + std::string(", \"extra\": 1")),
         "'extra' is no member"},
        {with("\"Cave\"", "\"BaseScene\""), "its game: 'current_class' names no scene"},
        {with(game, "{}"), "its game: 'score' is missing"},
    };
    for (const auto& c : cases) {
        try {
            read_kept_place(c.text);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const std::runtime_error& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.reason)) << c.text;
        }
    }
}

}  // namespace
}  // namespace thornwallowtrail::test
