#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>

#include "game/game.h"
#include "game/move_history.h"
#include "shell/screen_reader_console.h"
#include "shell/seeded_random.h"
#include "support/fake_save_directories.h"
#include "support/lines.h"
#include "support/scripted_console.h"
#include "support/session.h"
#include "support/walkthrough.h"
#include "surface/pictures.h"
#include "transcript/transcript_console.h"
#include "transcript/transcript_format.h"

namespace thornwallowtrail::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;

constexpr std::uint64_t kSeed = 2333;  // the walkthrough gets through on it
const std::string kTakeBack(kTakeBackKey);

// One game from its start on the lines, in a save folder of the caller's.
ScriptedConsole play(const Lines& lines, SaveDirectory& saves) {
    ScriptedConsole console(lines);
    SeededRandom random(kSeed);
    Game game(console, random, saves);
    run_to_end(game, console);
    return console;
}

ScriptedConsole play(const Lines& lines) {
    MemorySaveDirectory saves;
    return play(lines, saves);
}

struct Case {
    const char* what;
    Lines before;  // A
    Lines taken;   // X, then the key
    Lines after;   // B
};

// A, X, take back, B shows from B on exactly what A then B shows: the record,
// the scene, the screen and the random draws all went back, so the same
// command typed again gives the same result.
TEST(TakeBack, GoesBackAsIfTheCommandWasNeverTyped) {
    const Lines to_cupboard = concat({to_the_plane, {"leave", "1", "1", "take flowers"}});
    const Lines to_woodsman =
        concat({to_the_plane, to_the_cave, through_the_maze, {"drop gun", "1", "1"}});
    // The woodsman's insult and his verdicts on jokes are drawn: the draws must come again.
    const Lines jokes = concat({{"1", "3", "why did the chicken cross the road", "y", "a joke"},
                                {"y", "knock knock", "Lettuce", "Lettuce in!", "n", "status"}});
    const Case cases[] = {
        {"a move", {"", "", "look pocket"}, {"climb"}, {"look plane", "call on radio"}},
        {"a death", {"", "", "look pocket", "climb"}, {"jump"}, {"look plane", "status"}},
        {"a fight", up_to_the_viper(), {"u", "4", "", ""}, {"u", "4", "", "", "", "", "status"}},
        {"a weapon's choice", up_to_the_viper(), {"u"}, {"u", "4", "", "", "", "", "status"}},
        {"a dialogue", to_cupboard, {"open cupboard"}, {"open cupboard", "58039", "status"}},
        {"a save's name", {"", ""}, {"save game"}, {"status"}},
        {"a joke", to_woodsman, {"3"}, jokes},
        {"a joke's yes or no", to_woodsman, {"3", "why did the chicken cross the road"}, jokes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Lines straight = play(concat({c.before, c.after})).transcript();
        const Lines back = play(concat({c.before, c.taken, {kTakeBack}, c.after})).transcript();
        const Lines from_b = from_read(back, c.before.size() + c.taken.size() + 1);
        EXPECT_EQ(from_b, from_read(straight, c.before.size()));
        EXPECT_THAT(back, Contains("[Took back: " + c.taken.front() + "]"));
        EXPECT_GT(from_b.size(), c.after.size());  // B was played
    }
}

// The screen of that read comes back, its newest lines as a kept moment
// keeps them: also after so many lines without a clear that the recorder
// started its record of the screen afresh meanwhile.
TEST(TakeBack, ShowsTheScreenOfTheReadItGoesBackTo) {
    Lines long_screen{"", ""};
    long_screen.insert(long_screen.end(), 450, "look tree");
    for (const Lines& before : {Lines{"", "", "look pocket"}, long_screen}) {
        const Lines back =
            play(concat({before, {"climb", "look tree", kTakeBack, kTakeBack}})).output();
        const Lines at_climb = play(before).output();
        // What was printed since the last clear, its newest lines.
        Lines screen(std::find(at_climb.rbegin(), at_climb.rend(), kClear).base(), at_climb.end());
        if (screen.size() > ScreenRecorder::kMaxLines)
            screen.erase(screen.begin(), screen.end() - ScreenRecorder::kMaxLines);
        EXPECT_EQ(Lines(back.end() - static_cast<long>(screen.size()) - 2, back.end()),
                  concat({{std::string(kClear), "[Took back: climb]"}, screen}));
    }
}

// With a screen reader, the screen shown again says its pictures in words
// and clears nothing, as every screen does there.
TEST(TakeBack, ShowsTheScreenAgainInWordsToAScreenReader) {
    ScriptedConsole console({"", "", "climb", kTakeBack, "look tree"});
    ScreenReaderConsole screen_reader(console);
    SeededRandom random(kSeed);
    MemorySaveDirectory saves;
    Game game(screen_reader, random, saves);
    run_to_end(game, console);
    const Lines shown = console.output();
    const auto took_back = std::find(shown.begin(), shown.end(), "[Took back: climb]");
    ASSERT_NE(took_back, shown.end());
    const Lines after(took_back, shown.end());
    EXPECT_THAT(after, Contains(described(pictures::jungle)));
    EXPECT_THAT(after, Not(Contains(std::string(kClear))));
    for (std::string_view row : pictures::jungle) {
        if (row.size() > 8) {
            EXPECT_THAT(after, Not(Contains(std::string(row))));
        }
    }
}

// Before the first command, and at the first command of all, there is
// nothing to go back to: the read says so and waits again.
TEST(TakeBack, NothingToTakeBackIsSaidAndChangesNothing) {
    const Lines plain = play({"", "", "look pocket"}).output();
    Lines told = play({kTakeBack, "", kTakeBack, "", kTakeBack, "look pocket"}).output();
    EXPECT_EQ(std::count(told.begin(), told.end(), kNothingToTakeBack), 3);
    told.erase(std::remove(told.begin(), told.end(), kNothingToTakeBack), told.end());
    EXPECT_EQ(told, plain);
}

TEST(TakeBack, GoesBackAHundredCommands) {
    Lines lines{"", ""};
    for (int i = 0; i < 120; ++i) lines.push_back("look " + std::to_string(i));
    lines.insert(lines.end(), MoveHistory::kMovesBack + 1, kTakeBack);
    const Lines output = play(lines).output();
    Lines said;
    std::copy_if(output.begin(), output.end(), std::back_inserter(said),
                 [](const std::string& line) {
                     return line.starts_with("[") && !line.starts_with("[Picture");
                 });
    ASSERT_EQ(said.size(), MoveHistory::kMovesBack + 1);
    EXPECT_EQ(said.front(), "[Took back: look 119]");
    EXPECT_EQ(said[MoveHistory::kMovesBack - 1], "[Took back: look 20]");
    EXPECT_EQ(said.back(), kNothingToTakeBack);
}

// A long command is shown cut at its first hundred bytes, never inside a
// character. The commands count up so that a cut one byte late shows.
TEST(TakeBack, ShowsALongCommandCutAtAHundredBytes) {
    const auto counting = [](std::size_t length) {
        std::string text;
        for (std::size_t i = 0; i < length; ++i) text += static_cast<char>('0' + i % 10);
        return text;
    };
    const std::string e_acute = "\xc3\xa9";
    struct Case {
        std::string typed;
        std::string shown;
    };
    const Case cases[] = {
        {counting(99), counting(99)},
        {counting(100), counting(100)},
        {counting(101), counting(100) + "..."},
        {counting(98) + e_acute, counting(98) + e_acute},
        {counting(99) + e_acute, counting(99) + "..."},
        {counting(98) + e_acute + "x", counting(98) + e_acute + "..."},
    };
    for (const Case& c : cases) {
        EXPECT_THAT(play({"", "", c.typed, kTakeBack}).output(),
                    Contains("[Took back: " + c.shown + "]"))
            << c.typed.size() << " bytes";
    }
}

// The folder is never undone: a save or a delete taken back stays done,
// and the line says so.
TEST(TakeBack, LeavesSavedGamesAsTheyAre) {
    MemorySaveDirectory saves;
    const Lines saved =
        play({"", "", "save game", "first", kTakeBack, "load game", "0"}, saves).output();
    EXPECT_THAT(saved, Contains("[Took back: save game; the saved games stay as they are]"));
    EXPECT_TRUE(saves.is_taken("first"));
    EXPECT_THAT(saved, Contains("1: first"));

    const Lines deleted =
        play({"", "", "delete game", "1", "y", "look pocket", kTakeBack, kTakeBack}, saves)
            .output();
    EXPECT_THAT(deleted, Contains("[Took back: look pocket]"));
    EXPECT_THAT(deleted, Contains("[Took back: delete game; the saved games stay as they are]"));
    EXPECT_FALSE(saves.is_taken("first"));
}

// A transcript records each move taken back, and its replay takes it back
// again: the replay's transcript is the recorded one, line for line.
TEST(TakeBack, ATranscriptWithMovesTakenBackReplaysExactly) {
    const auto record = [](Console& player, LineSource& lines) {
        StringSink transcript;
        TranscriptConsole recorded(player, transcript, [] {});
        SeededRandom random(kSeed);
        MemorySaveDirectory saves;
        Game game(recorded, random, saves);
        run_to_end(game, lines);
        return transcript.text;
    };
    ScriptedConsole player(concat({{"", "", "look pocket", kTakeBack, "climb", "jump", kTakeBack,
                                    "save game", kTakeBack, "look plane"},
                                   {kTakeBack, kTakeBack}}));
    const std::string played = record(player, player);
    std::istringstream lines(played);
    int taken_back = 0;
    for (std::string line; std::getline(lines, line);) taken_back += line == kTakeBackLine;
    EXPECT_EQ(taken_back, 5);

    RecordedRun run = read_transcript(transcript_header("1.0.0", kSeed, {}) + played);
    ScriptedConsole nobody;
    ReplayConsole replay(nobody, nobody, std::move(run.typed));
    EXPECT_EQ(record(replay, replay), played);
}

// Memory stays bounded however large the record: at most kMaxBytes and a
// move more, with at least one move to go back to.
TEST(MoveHistory, KeepsAHundredMovesOrWhatFitsItsBytes) {
    const auto fill = [](std::size_t items) {
        MoveHistory moves;
        GameState record = new_record();
        for (std::size_t i = 0; i < items; ++i) record.items.set("item " + std::to_string(i), true);
        for (int read = 0; read < 300; ++read) {
            record.score = read;  // a record changed by every command
            Moment moment;
            moment.record = std::make_shared<const GameState>(record);
            moves.at_read(std::move(moment), 0);
            moves.typed("take item");
        }
        return moves;
    };
    const MoveHistory small = fill(10);
    EXPECT_EQ(small.size(), MoveHistory::kMovesBack + 1);
    const MoveHistory large = fill(8000);
    EXPECT_GE(large.size(), 2U);
    EXPECT_LT(large.size(), MoveHistory::kMovesBack);
    EXPECT_LE(large.bytes(), MoveHistory::kMaxBytes + large.bytes() / large.size() * 2);
}

// The byte cap keeps as many moves as fit in it, and never fewer than two,
// so that a game whose record alone passes the cap can still go back once.
TEST(MoveHistory, TheByteCapKeepsWhatFitsAndNeverFewerThanTwoMoves) {
    // A record that every command changes, padded by a member the game does
    // not know to make a move of the bytes wanted.
    const auto moment = [](int score, std::size_t padding) {
        GameState record = new_record();
        record.score = score;
        record.unknown_members.set("padding", std::string(padding, 'x'));
        Moment m;
        m.record = std::make_shared<const GameState>(std::move(record));
        return m;
    };
    MoveHistory unpadded;
    unpadded.at_read(moment(0, 0), 0);
    unpadded.typed("");
    const std::size_t least = unpadded.bytes();
    const auto kept = [&](std::size_t move_bytes) {
        MoveHistory moves;
        for (int read = 0; read < 8; ++read) {
            moves.at_read(moment(read, move_bytes - least), 0);
            moves.typed("");
        }
        return moves.size();
    };
    constexpr std::size_t cap = MoveHistory::kMaxBytes;
    struct Case {
        std::size_t move_bytes;
        std::size_t kept;
    };
    const Case cases[] = {
        {cap / 4, 4},  // four fill the cap to the byte
        {cap / 4 + 1, 3},
        {cap / 2 + 1, 2},
        {cap + 1, 2},  // one move alone passes the cap
    };
    for (const Case& c : cases) EXPECT_EQ(kept(c.move_bytes), c.kept) << c.move_bytes << " bytes";
}

}  // namespace
}  // namespace thornwallowtrail::test
