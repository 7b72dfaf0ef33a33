#include "transcript/transcript_format.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

#include "shell/io.h"

namespace thornwallowtrail {

namespace {

constexpr std::string_view kHeaderStart = "thornwallowtrail transcript: version ";
constexpr std::string_view kSeedPart = ", seed ";
constexpr std::string_view kStartedPart = ", started ";
constexpr std::string_view kContinuedPart = ", continued";
// Some Windows editors and PowerShell start a text file they write with one.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string two_digits(unsigned value) {
    return std::string(1, static_cast<char>('0' + value / 10)) +
           static_cast<char>('0' + value % 10);
}

// "2026-12-15T07:52:24Z", from the calendar of <chrono> alone, so every
// platform writes the same.
std::string utc_time(std::chrono::system_clock::time_point when) {
    using namespace std::chrono;
    const auto seconds = floor<std::chrono::seconds>(when);
    const auto day = floor<days>(seconds);
    const year_month_day date(day);
    const hh_mm_ss time(seconds - day);
    return std::to_string(static_cast<int>(date.year())) + "-" +
           two_digits(static_cast<unsigned>(date.month())) + "-" +
           two_digits(static_cast<unsigned>(date.day())) + "T" +
           two_digits(static_cast<unsigned>(time.hours().count())) + ":" +
           two_digits(static_cast<unsigned>(time.minutes().count())) + ":" +
           two_digits(static_cast<unsigned>(time.seconds().count())) + "Z";
}

std::string marked(std::string_view mark, std::string_view text) {
    std::string line(mark);
    if (!text.empty()) {
        line += ' ';
        line += text;
    }
    line += '\n';
    return line;
}

[[noreturn]] void refuse(std::size_t line_number, std::string_view what) {
    throw std::runtime_error("line " + std::to_string(line_number) + " " + std::string(what));
}

// The text after a mark: "> look" and ">" give "look" and "". A line whose
// trailing blank was trimmed away by a mail program still reads the same.
bool after_mark(std::string_view line, std::string_view mark, std::string_view& text) {
    if (!line.starts_with(mark))
        return false;
    line.remove_prefix(mark.size());
    if (line.empty()) {
        text = line;
        return true;
    }
    if (line.front() != ' ')
        return false;
    text = line.substr(1);
    return true;
}

// Fills version and seed from a header line; false, and the run untouched,
// if the line is none.
bool read_header(std::string_view line, RecordedRun& run, bool& continued) {
    if (!line.starts_with(kHeaderStart))
        return false;
    line.remove_prefix(kHeaderStart.size());
    const std::size_t seed_at = line.find(kSeedPart);
    if (seed_at == std::string_view::npos || seed_at == 0)
        return false;
    const std::string_view version = line.substr(0, seed_at);
    line.remove_prefix(seed_at + kSeedPart.size());
    const char* end = line.data() + line.size();
    std::uint64_t seed = 0;
    const auto [seed_end, error] = std::from_chars(line.data(), end, seed);
    if (error != std::errc() || seed_end == line.data() ||
        !std::string_view(seed_end, static_cast<std::size_t>(end - seed_end))
             .starts_with(kStartedPart)) {
        return false;
    }
    run.version = std::string(version);
    run.seed = seed;
    continued = line.ends_with(kContinuedPart);
    return true;
}

}  // namespace

std::string transcript_header(std::string_view version, std::uint64_t seed,
                              std::chrono::system_clock::time_point started, bool continued) {
    return std::string(kHeaderStart) + std::string(version) + std::string(kSeedPart) +
           std::to_string(seed) + std::string(kStartedPart) + utc_time(started) +
           std::string(continued ? kContinuedPart : "") + "\n";
}

std::string shown_lines(std::string_view line) {
    std::string lines;
    while (true) {
        const std::size_t end = line.find('\n');
        lines += marked(kShownMark, line.substr(0, end));
        if (end == std::string_view::npos)
            return lines;
        line.remove_prefix(end + 1);
    }
}

std::string typed_line(std::string_view line) {
    return marked(kTypedMark, line);
}

RecordedRun read_transcript(std::string text) {
    if (text.size() > kMaxTranscriptSize)
        throw std::runtime_error("the file is larger than 64 MiB");
    const std::size_t start = text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
    std::string_view rest = std::string_view(text).substr(start);
    // A byte-order mark alone is empty too: nothing after it holds a header.
    if (rest.empty())
        throw std::runtime_error("the file is empty");
    // A transcript that went through a program that writes CR LF still reads.
    const bool crlf = rest.substr(0, rest.find('\n')).ends_with('\r');
    RecordedRun run;
    bool continued = false;    // the last run went on from a kept place
    std::size_t run_from = 0;  // where the lines of the last run start in text
    std::size_t line_number = 0;
    // A line of no kind that a header follows is where a full disk cut a run
    // short; it counts against the file only if no header follows.
    std::size_t cut_line = 0;
    while (!rest.empty()) {
        ++line_number;
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        if (crlf) {
            if (!line.ends_with('\r') && end != std::string_view::npos)
                refuse(line_number, "ends without the CR of the other lines");
            if (line.ends_with('\r'))
                line.remove_suffix(1);
        }
        std::string_view typed;
        if (read_header(line, run, continued)) {
            run_from = text.size() - rest.size();  // a later run in the same file
            cut_line = 0;
            continue;
        }
        if (cut_line != 0)
            refuse(cut_line, "is neither shown, typed nor a clear");
        if (line_number == 1)
            throw std::runtime_error("it does not start with a transcript header");
        if (after_mark(line, kTypedMark, typed)) {
            if (typed.size() > kMaxTypedLine)
                refuse(line_number, "is a typed line longer than 1 MiB");
        } else if (std::string_view shown; !after_mark(line, kShownMark, shown) &&
                                           line != kClearLine && line != kTakeBackLine) {
            cut_line = line_number;
        }
    }
    if (cut_line != 0)
        refuse(cut_line, "is neither shown, typed nor a clear");
    if (continued)
        throw std::runtime_error(
            "its last run went on from a place kept by an earlier run, which its typed lines "
            "cannot rebuild");
    run.typed = TypedLines(std::move(text), run_from, crlf);
    return run;
}

std::optional<PlayerInput> TypedLines::next() {
    const std::string_view text(text_);
    while (at_ < text.size()) {
        const std::size_t end = std::min(text.find('\n', at_), text.size());
        std::string_view line = text.substr(at_, end - at_);
        at_ = end + 1;
        if (crlf_ && line.ends_with('\r'))
            line.remove_suffix(1);
        if (std::string_view typed; after_mark(line, kTypedMark, typed))
            return PlayerInput{typed};
        if (line == kTakeBackLine)
            return PlayerInput{{}, true};
    }
    return std::nullopt;
}

}  // namespace thornwallowtrail
