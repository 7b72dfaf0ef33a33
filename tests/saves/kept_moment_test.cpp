#include "saves/kept_moment.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <stdexcept>

#include "game/game.h"
#include "saves/saved_game_format.h"
#include "shell/screen_reader_console.h"
#include "shell/seeded_random.h"
#include "support/every_picture.h"
#include "support/fake_save_directories.h"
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
class MemoryStore : public MomentStore {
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

// One run of the program on the lines, keeping its moment in the store; from
// the moment the store holds when `continued`.
ScriptedConsole play(MemoryStore& store, const Lines& lines, bool continued = false) {
    std::optional<Moment> from;
    if (continued)
        from = read_moment(store.text.value());
    ScriptedConsole console(lines);
    SeededRandom random(from ? from->random_state : kKindSeed);
    MemorySaveDirectory saves;
    Game game(console, random, saves, MomentKeeping{store, kKindSeed, kHint});
    run_to_end(game, console, from);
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
// continued from the moment kept there, print the same from the next typed
// line on; the continued game first shows the screen it was stopped at.
// Returns how many stops were tried.
int expect_continues_as_if_never_stopped(const Lines& lines) {
    MemoryStore straight_store;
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
        MemoryStore store;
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

TEST(KeptMoment, AGameContinuedAtAnyCommandGoesOnAsIfNeverStopped) {
    // The plane, the crossroads, the cave, the maze's rooms, the woodsman...
    EXPECT_GT(expect_continues_as_if_never_stopped(kWalkthrough), 60);
    // A drop, which leaves the scene's own truth values alone, after a
    // command that kept the scene, and after one that showed the status.
    EXPECT_EQ(expect_continues_as_if_never_stopped(
                  {"", "", "look pocket", "drop radio", "status", "drop radio", "look"}),
              5);
}

// Dead is dead: the moment is dropped before the death screen asks, so no way
// of leaving it brings the player back alive; a new start keeps a moment again.
TEST(KeptMoment, DeathEndsTheKeptMomentAtOnce) {
    const Lines to_death{"", "", "climb", "jump"};
    MemoryStore store;
    play(store, to_death);  // input ends at the death screen
    EXPECT_FALSE(store.text);

    play(store, concat({to_death, {"s"}}));
    ASSERT_TRUE(store.text);
    // Started again: the moment is the jungle floor's, with nothing scored.
    EXPECT_EQ(read_moment(*store.text).scene, "InitialScene");
    EXPECT_EQ(read_moment(*store.text).record->score, 0);

    play(store, concat({to_death, {"anything else"}}));
    EXPECT_FALSE(store.text);
}

TEST(KeptMoment, LeavingByExitKeepsTheMomentAndSaysHowToComeBack) {
    MemoryStore store;
    const Lines out = play(store, {"", "", "climb", "exit", ""}).output();
    EXPECT_THAT(out, ::testing::IsSupersetOf(
                         Lines{"Thanks for playing, come back soon!", std::string(kHint)}));
    ASSERT_TRUE(store.text);
    EXPECT_EQ(read_moment(*store.text).scene, "InTree");
}

// A moment that cannot be written is told once and the game goes on, without
// a hint that would promise what was not kept.
TEST(KeptMoment, AStoreThatFailsIsToldOnceAndTheGamePlaysOn) {
    MemoryStore store;
    store.full = true;
    const Lines out = play(store, {"", "", "climb", "look plane", "exit", ""}).output();
    EXPECT_EQ(std::count(out.begin(), out.end(),
                         "Your place in the game cannot be kept: No space left on device"),
              1);
    EXPECT_THAT(out, ::testing::Contains("You notice that your co-pilot is still alive in the "
                                         "plane!"));
    EXPECT_THAT(out, ::testing::Not(::testing::Contains(std::string(kHint))));
}

// A write that fails is tried again at the next command read: the moment
// catches up once writing works again, and each run of failures is told once.
TEST(KeptMoment, AFailedWriteIsTriedAgainAndEachRunOfFailuresToldOnce) {
    MemoryStore store;
    store.failing = {false, true, true, false, true, false};
    const Lines out = play(store, {"", "", "look pocket", "climb", "look plane", "look tree",
                                   "look plane", "exit", ""})
                          .output();
    EXPECT_EQ(std::count(out.begin(), out.end(),
                         "Your place in the game cannot be kept: No space left on device"),
              2);
    ASSERT_TRUE(store.text);
    EXPECT_EQ(read_moment(*store.text).scene, "InTree");
    EXPECT_THAT(out, ::testing::Contains(std::string(kHint)));
}

// A screen that scrolled on past what is kept comes back as its newest 200
// lines exactly.
TEST(KeptMoment, ALongScreenComesBackAsItsNewestLines) {
    Lines lines{"", "", "look pocket", "look pocket"};
    lines.insert(lines.end(), 250, "xyzzy");
    MemoryStore straight_store;
    const Lines straight = play(straight_store, lines).transcript();
    MemoryStore store;
    play(store, lines);
    const Lines shown = screen_before_read(play(store, {}, true).transcript(), 0);
    const Lines screen = screen_before_read(straight, lines.size());
    ASSERT_GT(screen.size(), 250u);
    ASSERT_EQ(shown.size(), 200u);
    EXPECT_EQ(shown, Lines(screen.end() - 200, screen.end()));
}

// A kept picture is shown again as a picture, so a screen reader hears it in
// words when the game goes on, whichever way the game that kept it showed it.
TEST(KeptMoment, APictureShownAgainIsSaidInWordsToAScreenReader) {
    MemoryStore store;
    play(store, {"", ""});
    const Moment from = read_moment(store.text.value());
    ScriptedConsole console(Lines{});
    ScreenReaderConsole screen_reader(console);
    SeededRandom random(from.random_state);
    MemorySaveDirectory saves;
    Game game(screen_reader, random, saves);
    run_to_end(game, console, from);
    const Lines shown = console.transcript();
    EXPECT_THAT(shown, ::testing::Contains(described(pictures::jungle)));
    for (std::string_view row : pictures::jungle) {
        if (row.size() > 8) {
            EXPECT_THAT(shown, ::testing::Not(::testing::Contains(std::string(row))));
        }
    }
}

// A moment on the jungle floor whose record has a member of its own `size`
// bytes, as a loaded game may hold, and a screen of `lines` prose lines.
Moment moment_of_size(std::size_t size, int lines = 0) {
    GameState record = new_record();
    record.member_order.push_back("padding");
    record.unknown_members =
        OrderedMap<std::string>({{"padding", "\"" + std::string(size, 'x') + "\""}});
    record.set_current_class("InitialScene");
    std::vector<ScreenLine> screen;
    for (int n = 0; n < lines; ++n)
        screen.push_back({LineKind::prose, std::string(60, 'a') + std::to_string(n)});
    return Moment{std::make_shared<const GameState>(std::move(record)),
                  "InitialScene",
                  false,
                  1,
                  2,
                  ScreenView::of(std::move(screen))};
}

// What is kept is what the next start reads: no more than the limit, the
// newest lines of the screen that fit with the record, or nothing at all.
TEST(KeptMoment, AKeptMomentFitsTheLimitWithTheNewestLinesThatFit) {
    const Moment moment = moment_of_size(kMaxMomentSize - 1000, 50);
    ASSERT_GT(moment_text(moment).size(), kMaxMomentSize);

    const std::optional<std::string> text = moment_text_within(moment, kMaxMomentSize);
    ASSERT_TRUE(text);
    EXPECT_LE(text->size(), kMaxMomentSize);
    const Moment kept = read_moment(*text);
    ASSERT_GT(kept.screen.size(), 0u);
    EXPECT_LT(kept.screen.size(), moment.screen.size());
    EXPECT_EQ((*std::prev(kept.screen.end()))->text, (*std::prev(moment.screen.end()))->text);
    // One line more would not have fitted.
    Moment more = moment;
    std::vector<ScreenLine> newest;
    for (auto line = moment.screen.end() - static_cast<std::ptrdiff_t>(kept.screen.size() + 1);
         line != moment.screen.end(); ++line)
        newest.push_back(**line);
    more.screen = ScreenView::of(std::move(newest));
    EXPECT_GT(moment_text(more).size(), kMaxMomentSize);

    Moment small = moment_of_size(10);
    small.screen = moment.screen;
    EXPECT_EQ(moment_text_within(small, kMaxMomentSize), moment_text(small));
    EXPECT_EQ(moment_text_within(moment_of_size(kMaxMomentSize), kMaxMomentSize), std::nullopt);
}

// A game grown past what can be kept (a large saved game loaded) says so
// once, leaves no older moment that would bring back a past moment, and
// promises no way back.
TEST(KeptMoment, AGameTooLargeToKeepIsToldOnceAndLeavesNoOlderMoment) {
    MemoryStore store;
    store.text = "an older moment";
    Moment from = moment_of_size(kMaxMomentSize);
    from.random_state = kKindSeed;
    ScriptedConsole console({"look", "look", "exit", ""});
    SeededRandom random(kKindSeed);
    MemorySaveDirectory saves;
    Game game(console, random, saves, MomentKeeping{store, kKindSeed, kHint});
    run_to_end(game, console, from);
    const Lines out = console.output();
    EXPECT_EQ(std::count(out.begin(), out.end(),
                         "Your place in the game cannot be kept: " + std::string(kMomentTooLarge)),
              1);
    EXPECT_FALSE(store.text);
    EXPECT_THAT(out, ::testing::Not(::testing::Contains(std::string(kHint))));
}

// A store whose newest write fails after the last command was read, as a
// terminal's writes a moment later.
class LateFailingStore : public MemoryStore {
public:
    void finish() override {
        if (fails_late)
            throw std::runtime_error("No space left on device");
    }
    bool fails_late = true;
};

// Whether the newest moment was written decides what leaving says: the way
// back only when it was, its failure otherwise, by "exit" and by the end
// of input alike.
TEST(KeptMoment, LeavingTellsTheWayBackOnlyWhenTheNewestMomentIsKept) {
    const std::string failure = "Your place in the game cannot be kept: No space left on device";
    for (const bool fails : {false, true}) {
        for (const Lines& lines : {Lines{"", "", "climb", "exit", ""}, Lines{"", "", "climb"}}) {
            LateFailingStore store;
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

TEST(KeptMoment, TheTextReadsBackAsWritten) {
    GameState record = new_record();
    record.score = 12;
    record.items.set("torch", true);
    record.set_current_class("Cave");
    Moment moment;
    moment.record = std::make_shared<const GameState>(record);
    moment.scene = "Cave";
    moment.same_scene = true;
    moment.seed = 18446744073709551615u;
    moment.random_state = 42;
    moment.screen = ScreenView::of({{LineKind::prose, "Life: 6 \"quoted\"\tand ünïcode"},
                                    {LineKind::drawn, "  /\\  "},
                                    {LineKind::laid_out, "help   menu"},
                                    {LineKind::picture, "A cave.", {" __ ", "/  \\", ""}}});
    EXPECT_EQ(read_moment(moment_text(moment)), moment);
}

TEST(KeptMoment, ATextThatIsNoMomentIsRefusedSayingWhy) {
    GameState record = new_record();
    record.set_current_class("Cave");
    Moment moment;
    moment.record = std::make_shared<const GameState>(record);
    moment.scene = "Cave";
    const std::string good = moment_text(moment);
    const std::string game = saved_game_text(record);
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
            read_moment(c.text);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const std::runtime_error& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.reason)) << c.text;
        }
    }
}

}  // namespace
}  // namespace thornwallowtrail::test
