/*
 * Forwards console calls inward and records them as marked lines through one private write, while
 * a replay layer answers reads from a recorded run. Sink writes and flushes share failed_: the
 * first failure sets it, runs on_write_failure_ and ends all further use of the sink.
 */
#include "transcript/transcript_console.h"

namespace thornwallowtrail {

TranscriptConsole::TranscriptConsole(Console& player, TranscriptSink& transcript,
                                     std::function<void()> on_write_failure)
    : ConsoleLayer(player),
      transcript_(transcript),
      on_write_failure_(std::move(on_write_failure)) {}

void TranscriptConsole::print(std::string_view line) {
    inner().print(line);
    // A line end inside the text splits the record: "a\nb" becomes two marked lines, and an empty
    // line becomes the bare mark.
    write(shown_lines(line));
}

void TranscriptConsole::print_drawn(std::string_view line) {
    inner().print_drawn(line);
    write(shown_lines(line));
}

void TranscriptConsole::print_laid_out(std::string_view line) {
    inner().print_laid_out(line);
    write(shown_lines(line));
}

// The player's console gets the whole picture, to draw or describe; the
// transcript keeps its rows, as drawn. A console that describes pictures
// upstream of this one sends the line it shows instead.
void TranscriptConsole::show_picture(const Picture& picture) {
    inner().show_picture(picture);
    for (std::string_view row : picture.rows()) write(shown_lines(row));
}

void TranscriptConsole::clear() {
    inner().clear();
    write(std::string(kClearLine) + "\n");
}

void TranscriptConsole::before_read(Reading reading, bool can_take_back) {
    if (!failed_ && !transcript_.flush()) {
        failed_ = true;
        on_write_failure_();
    }
    inner().before_read(reading, can_take_back);
}

void TranscriptConsole::typed(std::string_view line) {
    write(typed_line(line));
    inner().typed(line);
}

void TranscriptConsole::took_back() {
    write(std::string(kTakeBackLine) + "\n");
    inner().took_back();
}

void TranscriptConsole::write(const std::string& lines) {
    if (failed_)
        return;
    if (!transcript_.write(lines)) {
        failed_ = true;
        on_write_failure_();
    }
}

std::optional<std::string> ReplayConsole::read_line(Reading reading) {
    const std::optional<PlayerInput> input = typed_.next();
    if (!input)
        return player_lines_.read_line(reading);
    // Thrown because the return value can only carry a line or the end of input.
    if (input->take_back)
        throw TakeBack{};
    std::string echo = typed_line(input->line);
    echo.pop_back();  // the line end
    // Goes straight inward, so a transcript wrapped around this layer does not also record the
    // echo as a shown line.
    inner().print(echo);
    return std::string(input->line);
}

}  // namespace thornwallowtrail
