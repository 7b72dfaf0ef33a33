/*
 * Checks both directions of a game's transcript: shown and typed text turned into marked lines,
 * and those lines read back into a seed and typed lines that can be replayed. Recording drives a
 * TranscriptConsole wrapped around a scripted player and collects its output in a string, without
 * a header. The reader tests put a header in front, either from transcript_header or from kHeader,
 * because reading starts from one. The last test feeds the typed lines that were read into a
 * ReplayConsole, which hands over to the player once they run out.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <stdexcept>

#include "cli/stream_sink.h"
#include "support/scripted_console.h"
#include "support/typed_lines.h"
#include "transcript/transcript_console.h"
#include "transcript/transcript_format.h"

namespace thornwallowtrail::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

std::chrono::system_clock::time_point at(int year, unsigned month, unsigned day, int hours,
                                         int minutes, int seconds) {
    using namespace std::chrono;
    // The year type is spelled in full because the parameter of the same name hides it. Counting
    // from sys_days makes the result UTC, whatever the machine's time zone.
    return sys_days(std::chrono::year(year) / month / day) + hours * 1h + minutes * 1min +
           seconds * 1s;
}

TEST(TranscriptFormat, HeaderNamesVersionSeedAndUtcTime) {
    // The seed is the largest 64-bit unsigned value, so a signed conversion would show. The
    // one-digit month, day and time parts show the zero padding.
    EXPECT_EQ(transcript_header("1.0.0", 18446744073709551615u, at(2026, 3, 9, 7, 5, 4)),
              "thornwallowtrail transcript: version 1.0.0, seed 18446744073709551615, started "
              "2026-03-09T07:05:04Z\n");
}

TEST(TranscriptFormat, EveryLineIsMarkedWithItsKind) {
    EXPECT_EQ(shown_lines("Thick jungle"), "| Thick jungle\n");
    // An empty line is its bare mark, with no blank after it.
    EXPECT_EQ(shown_lines(""), "|\n");
    // A line end inside a shown line (a saved game's file name may hold one)
    // must not let the rest pass for a typed line.
    EXPECT_EQ(shown_lines("1. a\n> exit"), "| 1. a\n| > exit\n");
    EXPECT_EQ(typed_line("look tree"), "> look tree\n");
    EXPECT_EQ(typed_line(""), ">\n");
}

// A recorded game, as the console wrapped around the player's one writes it.
struct Recording {
    explicit Recording(std::vector<std::string> typed) : player(std::move(typed)) {}
    // A read as the game makes it: told to the console before and after.
    std::optional<std::string> read_line(Reading reading) {
        // The read goes to the player directly, so the console learns of it only through these two
        // calls. At the end of input there is no line to tell, and typed is not called.
        console.before_read(reading, false);
        std::optional<std::string> line = player.read_line(reading);
        if (line)
            console.typed(*line);
        return line;
    }
    // The order of these members matters: the sink is built on the file, and the console on the
    // player and the sink, so each must be declared after what it uses.
    ScriptedConsole player;
    std::ostringstream file;
    StreamSink sink{file};
    int failures = 0;
    TranscriptConsole console{player, sink, [this] { ++failures; }};
};

TEST(TranscriptConsole, RecordsWhatIsShownAndTypedInOrder) {
    Recording r({"look", ""});
    r.console.print("Thick jungle");
    r.console.print_drawn("  /\\");
    ASSERT_EQ(r.read_line(Reading::command), "look");
    r.console.clear();
    r.console.print("");
    ASSERT_EQ(r.read_line(Reading::answer), "");
    // The script is used up here, so this read adds nothing to the file: its last mark belongs to
    // the empty answer before it.
    EXPECT_EQ(r.read_line(Reading::command), std::nullopt);
    EXPECT_EQ(r.file.str(),
              "| Thick jungle\n|   /\\\n> look\n----------------------------------------\n|\n>\n");
    // The player sees the same as without a transcript.
    EXPECT_THAT(r.player.transcript(),
                ElementsAre("Thick jungle", "  /\\", "> look", kClear, "", "> "));
    EXPECT_EQ(r.failures, 0);
}

// The player's console gets each picture whole, so one that describes
// pictures (the page's) has the words; the transcript keeps the rows drawn.
TEST(TranscriptConsole, PassesAPictureOnWholeAndRecordsItsRows) {
    struct Describing : ScriptedConsole {
        void show_picture(const Picture& picture) override { print(described(picture)); }
    };
    static constexpr std::array<std::string_view, 2> rows{"/\\", "\\/"};
    const Picture diamond{rows, "A diamond."};
    Describing player;
    std::ostringstream file;
    StreamSink sink(file);
    TranscriptConsole console(player, sink, [] {});
    console.show_picture(diamond);
    EXPECT_THAT(player.output(), ElementsAre("[Picture: A diamond.]"));
    EXPECT_EQ(file.str(), "| /\\\n| \\/\n");
}

TEST(TranscriptConsole, AFailedWriteIsToldOnceAndTheGameGoesOn) {
    Recording r({"look", "look"});
    // The stream is bad before the first write, so nothing reaches it. Two prints and two typed
    // lines follow, yet the callback must run just once.
    r.file.setstate(std::ios::badbit);
    r.console.print("Thick jungle");
    EXPECT_EQ(r.read_line(Reading::command), "look");
    r.console.print("Thick jungle");
    EXPECT_EQ(r.read_line(Reading::command), "look");
    EXPECT_EQ(r.failures, 1);
    EXPECT_THAT(r.player.output(), ElementsAre("Thick jungle", "Thick jungle"));
}

TEST(TranscriptReader, TakesSeedAndTypedLinesBack) {
    Recording r({"1", "", "knock knock"});
    // One print holding a line end becomes two shown lines. Neither they nor the clear may turn up
    // among the typed lines.
    r.console.print("a\nb");
    for (int i = 0; i < 3; ++i) r.read_line(Reading::answer);
    r.console.clear();
    const std::string text =
        transcript_header("1.0.0", 42, std::chrono::system_clock::now()) + r.file.str();
    const RecordedRun run = read_transcript(text);
    EXPECT_EQ(run.version, "1.0.0");
    EXPECT_EQ(run.seed, 42u);
    EXPECT_THAT(typed_lines_of(text), ElementsAre("1", "", "knock knock"));
}

const std::string kHeader =
    "thornwallowtrail transcript: version 1.0.0, seed 7, started 2026-12-15T07:52:24Z\n";

TEST(TranscriptReader, ReadsWhatMailAndOtherSystemsMakeOfIt) {
    struct Case {
        std::string name;
        std::string text;
        std::vector<std::string> typed;
    };
    // Only the first mark is taken off a typed line, so "> > | ---" gives "> | ---", and a blank
    // after the words stays. The length limit leaves out the mark: exactly kMaxTypedLine
    // characters are still accepted.
    const std::vector<Case> cases{
        {"no line end at the end", kHeader + "| a\n> look", {"look"}},
        {"trailing blanks trimmed", kHeader + "|\n>\n> go ", {"", "go "}},
        {"CR LF line ends",
         "thornwallowtrail transcript: version 1.0.0, seed 7, started x\r\n| a\r\n> look\r\n",
         {"look"}},
        {"several runs: the last one",
         kHeader + "> first\n" +
             "thornwallowtrail transcript: version 1.0.1, seed 9, started x\n> second\n",
         {"second"}},
        {"a typed line that looks like a mark", kHeader + "> > | ---\n", {"> | ---"}},
        {"a byte-order mark first", "\xEF\xBB\xBF" + kHeader + "> look\n", {"look"}},
        {"an earlier run cut inside a line",
         kHeader + "> first\n| You are in a jun\n" + kHeader + "> second\n",
         {"second"}},
        {"an earlier run cut inside its header",
         kHeader + "> first\nthornwallowtrail transcr\n" + kHeader + "> second\n",
         {"second"}},
        {"a typed line of the longest kind",
         kHeader + "> " + std::string(kMaxTypedLine, 'x') + "\n",
         {std::string(kMaxTypedLine, 'x')}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(typed_lines_of(c.text), c.typed) << c.name;
    }
    // Index 3 is the case with several runs, so a case added before it must move this index. The
    // seed comes from the last header, 9, not from the first, 7.
    EXPECT_EQ(read_transcript(cases[3].text).seed, 9u);
}

TEST(TranscriptReader, RefusesWhatIsNoTranscript) {
    struct Case {
        std::string text;
        std::string reason;
    };
    const std::vector<Case> cases{
        {"", "the file is empty"},
        {"| a\n", "it does not start with a transcript header"},
        {"thornwallowtrail transcript: version 1.0.0, seed -7, started x\n",
         "it does not start with a transcript header"},
        {"thornwallowtrail transcript: version 1.0.0, seed 18446744073709551616, started x\n",
         "it does not start with a transcript header"},
        {"thornwallowtrail transcript: version , seed 7, started x\n",
         "it does not start with a transcript header"},
        {kHeader + "| a\nlook\n", "line 3 is neither shown, typed nor a clear"},
        {kHeader + ">look\n", "line 2 is neither shown, typed nor a clear"},
        {kHeader + "-----\n", "line 2 is neither shown, typed nor a clear"},
        {"thornwallowtrail transcript: version 1.0.0, seed 7, started x\r\n> a\n> b\r\n",
         "line 2 ends without the CR of the other lines"},
        {std::string(kMaxTranscriptSize + 1, '|'), "the file is larger than 64 MiB"},
        {"\xEF\xBB\xBF\xEF\xBB\xBF" + kHeader, "it does not start with a transcript header"},
        {"\xEF\xBB\xBF", "the file is empty"},
        {kHeader + "look\n> a\n", "line 2 is neither shown, typed nor a clear"},
        {kHeader + "> a\n> " + std::string(kMaxTypedLine + 1, 'x') + "\n> b\n",
         "line 3 is a typed line longer than 1 MiB"},
    };
    for (const Case& c : cases) {
        try {
            read_transcript(c.text);
            // Reached only when nothing was thrown. The text is cut to 80 characters because some
            // cases are megabytes long.
            ADD_FAILURE() << "accepted: " << c.text.substr(0, 80);
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(e.what(), c.reason);
        }
    }
}

TEST(ReplayConsole, AnswersWithTheRecordShowingEachLineThenHandsOn) {
    ScriptedConsole player({"from the player"});
    // Only the typed lines go in, "look" and the empty one. The shown line of the record is
    // dropped, so the test prints it itself, as a game would.
    ReplayConsole replay(player, player,
                         read_transcript(kHeader + "> look\n| Thick jungle\n>\n").typed);
    EXPECT_EQ(replay.read_line(Reading::command), "look");
    replay.print("Thick jungle");
    EXPECT_EQ(replay.read_line(Reading::answer), "");
    EXPECT_EQ(replay.read_line(Reading::command), "from the player");
    EXPECT_EQ(replay.read_line(Reading::command), std::nullopt);
    EXPECT_THAT(player.transcript(),
                ElementsAre("> look", "Thick jungle", ">", "> from the player"));
    // Four reads were made, but the player was asked only for the last two: the record answered
    // the others, the empty line included.
    EXPECT_THAT(player.readings(), ElementsAre(Reading::command, Reading::command));
}

}  // namespace
}  // namespace thornwallowtrail::test
