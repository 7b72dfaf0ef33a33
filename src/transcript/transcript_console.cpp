#include "transcript/transcript_console.h"

namespace thornwallowtrail {

TranscriptConsole::TranscriptConsole(Console& player, std::ostream& transcript,
                                     std::function<void()> on_write_failure)
    : player_(player), transcript_(transcript), on_write_failure_(std::move(on_write_failure)) {}

void TranscriptConsole::print(std::string_view line) {
    player_.print(line);
    write(shown_lines(line));
}

void TranscriptConsole::print_drawn(std::string_view line) {
    player_.print_drawn(line);
    write(shown_lines(line));
}

void TranscriptConsole::print_laid_out(std::string_view line) {
    player_.print_laid_out(line);
    write(shown_lines(line));
}

// The player's console gets the whole picture, to draw or describe; the
// transcript keeps its rows, as drawn. A console that describes pictures
// upstream of this one sends the line it shows instead.
void TranscriptConsole::show_picture(const Picture& picture) {
    player_.show_picture(picture);
    for (std::string_view row : picture.rows()) write(shown_lines(row));
}

void TranscriptConsole::clear() {
    player_.clear();
    write(std::string(kClearLine) + "\n");
}

std::optional<std::string> TranscriptConsole::read_line(Reading reading) {
    if (!failed_ && !transcript_.flush()) {
        failed_ = true;
        on_write_failure_();
    }
    std::optional<std::string> line;
    try {
        line = player_.read_line(reading);
    } catch (const TakeBack&) {
        write(std::string(kTakeBackLine) + "\n");
        throw;
    }
    if (line)
        write(typed_line(*line));
    return line;
}

void TranscriptConsole::write(const std::string& lines) {
    if (failed_)
        return;
    if (!transcript_.write(lines.data(), static_cast<std::streamsize>(lines.size()))) {
        failed_ = true;
        on_write_failure_();
    }
}

std::optional<std::string> ReplayConsole::read_line(Reading reading) {
    const std::optional<PlayerInput> input = typed_.next();
    if (!input)
        return player_.read_line(reading);
    if (input->take_back)
        throw TakeBack{};
    std::string echo = typed_line(input->line);
    echo.pop_back();  // the line end
    player_.print(echo);
    return std::string(input->line);
}

}  // namespace thornwallowtrail
