#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace thornwallowtrail {

// A transcript is text, one line per line shown or typed, so a player can
// read it and send it with a bug report, and a tester can replay it:
//
//   thornwallowtrail transcript: version 1.0.0, seed 7, started 2026-12-15T07:52:24Z
//   | a line the game showed
//   |
//   > a line the player typed
//   < took back
//   ----------------------------------------
//
// Every line after the header starts with a mark of its kind, so nothing the
// game shows, however it came about, can pass for a typed line. "< took
// back" stands where the player took a move back (by a key or a button, not
// by a typed line). The dashes stand where the screen was cleared. Runs
// written to the same file follow one another, each from its own header.

inline constexpr std::string_view kShownMark = "|";
inline constexpr std::string_view kTypedMark = ">";
inline constexpr std::string_view kClearLine = "----------------------------------------";
inline constexpr std::string_view kTakeBackLine = "< took back";

// What the player did at one read: typed a line, or took a move back.
struct PlayerInput {
    std::string_view line;  // valid as long as the lines it came from
    bool take_back = false;
};

// The typed lines of one run, handed out one at a time from the transcript's
// text, which they keep: a replay needs no more memory than the file itself,
// however many lines it holds.
class TypedLines {
public:
    TypedLines() = default;
    // The lines from `from` on in a text already read as a transcript.
    TypedLines(std::string text, std::size_t from, bool crlf)
        : text_(std::move(text)), at_(from), crlf_(crlf) {}

    // The next typed line or move taken back; nothing after the last.
    std::optional<PlayerInput> next();

private:
    std::string text_;
    std::size_t at_ = 0;
    bool crlf_ = false;
};

// What a replay needs of one run.
struct RecordedRun {
    std::string version;
    std::uint64_t seed = 0;
    TypedLines typed;
};

// A transcript is larger than any bug report needs long before this; a file
// that is larger is refused unread.
inline constexpr std::size_t kMaxTranscriptSize = 64 * 1024 * 1024;

// The header line, with its line end. The time is written in UTC. A run that
// went on from a place kept by an earlier run says so: its typed lines alone
// cannot rebuild it, so no replay takes it.
std::string transcript_header(std::string_view version, std::uint64_t seed,
                              std::chrono::system_clock::time_point started,
                              bool continued = false);

// The transcript lines, with their line ends, of a line shown (a line end
// inside it starts another marked line) and of a line typed.
std::string shown_lines(std::string_view line);
std::string typed_line(std::string_view line);

// The last run of a transcript file (a file may hold several, as a transcript
// is appended to). Throws std::runtime_error saying what is wrong with the
// text when it is not a transcript, or when its last run was continued. A typed line longer than
// kMaxTypedLine is none a game could have read, so it makes the text no transcript.
thornwallowtrail::RecordedRun read_transcript(std::string text);

}  // namespace thornwallowtrail
