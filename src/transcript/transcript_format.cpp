#include "transcript/transcript_format.h"

#include <charconv>
#include <stdexcept>

namespace thornwallowtrail {

namespace {

constexpr std::string_view kHeaderStart = "thornwallowtrail transcript: version ";
constexpr std::string_view kSeedPart = ", seed ";
constexpr std::string_view kStartedPart = ", started ";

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

// Fills version and seed from a header line; false if the line is none.
bool read_header(std::string_view line, RecordedRun& run) {
    if (!line.starts_with(kHeaderStart))
        return false;
    line.remove_prefix(kHeaderStart.size());
    const std::size_t seed_at = line.find(kSeedPart);
    if (seed_at == std::string_view::npos || seed_at == 0)
        return false;
    run.version = std::string(line.substr(0, seed_at));
    line.remove_prefix(seed_at + kSeedPart.size());
    const char* end = line.data() + line.size();
    const auto [seed_end, error] = std::from_chars(line.data(), end, run.seed);
    if (error != std::errc() || seed_end == line.data())
        return false;
    return std::string_view(seed_end, static_cast<std::size_t>(end - seed_end))
        .starts_with(kStartedPart);
}

}  // namespace

std::string transcript_header(std::string_view version, std::uint64_t seed,
                              std::chrono::system_clock::time_point started) {
    return std::string(kHeaderStart) + std::string(version) + std::string(kSeedPart) +
           std::to_string(seed) + std::string(kStartedPart) + utc_time(started) + "\n";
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

RecordedRun read_transcript(std::string_view text) {
    if (text.size() > kMaxTranscriptSize)
        throw std::runtime_error("the file is larger than 64 MiB");
    if (text.empty())
        throw std::runtime_error("the file is empty");
    // A transcript that went through a program that writes CR LF still reads.
    const bool crlf = text.substr(0, text.find('\n')).ends_with('\r');
    RecordedRun run;
    std::size_t line_number = 0;
    while (!text.empty()) {
        ++line_number;
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (crlf) {
            if (!line.ends_with('\r') && end != std::string_view::npos)
                refuse(line_number, "ends without the CR of the other lines");
            if (line.ends_with('\r'))
                line.remove_suffix(1);
        }
        std::string_view typed;
        RecordedRun next;
        if (read_header(line, next)) {
            run = std::move(next);  // a later run in the same file
        } else if (line_number == 1) {
            throw std::runtime_error("it does not start with a transcript header");
        } else if (after_mark(line, kTypedMark, typed)) {
            run.typed.emplace_back(typed);
        } else if (std::string_view shown;
                   !after_mark(line, kShownMark, shown) && line != kClearLine) {
            refuse(line_number, "is neither shown, typed nor a clear");
        }
    }
    return run;
}

}  // namespace thornwallowtrail
