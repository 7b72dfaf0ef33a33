#include "terminal/terminal.h"

#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstring>
#include <cwchar>
#include <utility>

#include "shell/line_wrap.h"
#include "shell/printable.h"
#include "terminal/line_editor.h"

namespace thornwallowtrail {

namespace {

constexpr std::size_t kOutputChunk = 64 * 1024;
constexpr std::size_t kFallbackRows = 24;

void write_all(std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // Output left non-blocking by whoever started the game.
            pollfd ready{STDOUT_FILENO, POLLOUT, 0};
            ::poll(&ready, 1, -1);
            continue;
        }
        if (written <= 0)
            throw OutputFailed{written < 0 ? errno : EIO};
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

// The environment's locale, so that what is typed is read as the terminal
// sends it; the plain C locale, or none, would take every byte above 127
// for a stray, so UTF-8 stands in for it.
void choose_locale() {
    const char* chosen = std::setlocale(LC_CTYPE, "");
    if (chosen == nullptr || std::strcmp(chosen, "C") == 0 || std::strcmp(chosen, "POSIX") == 0)
        std::setlocale(LC_CTYPE, "C.UTF-8");
}

// Standard input's next bytes; 0 once it has ended.
std::size_t read_standard_input(char* buffer, std::size_t size) {
    while (true) {
        const ssize_t got = ::read(STDIN_FILENO, buffer, size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // Input left non-blocking by whoever started the game: wait for it.
            pollfd ready{STDIN_FILENO, POLLIN, 0};
            ::poll(&ready, 1, -1);
            continue;
        }
        return got > 0 ? static_cast<std::size_t>(got) : 0;
    }
}

}  // namespace

TerminalBytes terminal_bytes() {
    choose_locale();
    return std::strcmp(::nl_langinfo(CODESET), "UTF-8") == 0 ? TerminalBytes::utf8
                                                             : TerminalBytes::single;
}

namespace {

int terminal_columns(char32_t character) {
    const int columns = ::wcwidth(static_cast<wchar_t>(character));
    return columns < 0 ? 1 : columns;
}

}  // namespace

TerminalConsole::TerminalConsole(std::function<void()> before_ending)
    : output_is_terminal_(isatty(STDOUT_FILENO) == 1),
      // A read of the pipe may block: everything printed must be out first.
      piped_(read_standard_input, [this] { flush(); }) {
    if (!output_is_terminal_)
        return;
    terminal_bytes_ = terminal_bytes();
    read_terminal_size();
    if (isatty(STDIN_FILENO) != 1)
        return;
    editor_ = std::make_unique<LineEditor>(std::move(before_ending));
    if (!editor_->ready())
        editor_.reset();
}

TerminalConsole::~TerminalConsole() {
    try {
        flush();
    } catch (const OutputFailed&) {
        // Already reported when the game ended; nothing more can be done.
    }
}

void TerminalConsole::read_terminal_size() {
    winsize size{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0)
        return;
    columns_ = size.ws_col;
    rows_ = size.ws_row;
}

void TerminalConsole::print(std::string_view line) {
    if (!output_is_terminal_) {
        append_line(line);
        return;
    }
    // A line may quote what came from outside (a typed line, a replayed
    // one): on a terminal its control characters are shown, not obeyed.
    const std::string shown = shown_on_terminal(line, terminal_bytes_);
    if (columns_ == 0) {
        append_line(shown);
        return;
    }
    // Wide characters are counted as such only where the locale knows them.
    const bool utf8 = terminal_bytes_ == TerminalBytes::utf8;
    append_line(wrap_line(shown, columns_, utf8 ? terminal_columns : one_column));
}

void TerminalConsole::print_drawn(std::string_view line) {
    append_line(output_is_terminal_ ? shown_on_terminal(line, terminal_bytes_) : line);
}

void TerminalConsole::append_line(std::string_view line) {
    output_.append(line);
    output_.push_back('\n');
    if (output_.size() >= kOutputChunk)
        flush();
}

void TerminalConsole::clear() {
    // A screenful of line ends scrolls everything shown into the scrollback,
    // on every terminal, so a player can look back at a clue; then home the
    // cursor on the empty screen. A pipe or a file gets nothing.
    if (!output_is_terminal_)
        return;
    output_.append(rows_ > 0 ? rows_ : kFallbackRows, '\n');
    output_.append("\x1b[H");
}

void TerminalConsole::flush() {
    if (output_failed_ || output_.empty())
        return;
    try {
        write_all(output_);
    } catch (const OutputFailed&) {
        output_failed_ = true;  // written once, reported once
        output_.clear();
        throw;
    }
    output_.clear();
}

std::string_view TerminalConsole::take_back_key() const {
    return editor_ ? LineEditor::kTakeBackKey : std::string_view();
}

std::optional<std::string> TerminalConsole::read_line(Reading reading) {
    std::optional<std::string> line;
    if (editor_) {
        flush();
        line = editor_->read(reading);
    } else {
        line = piped_.read_line();
    }
    if (!line || reading == Reading::leaving) {
        // The game ends at once: what it printed last must be out first, and
        // a write that fails must end it with the message, not be lost.
        flush();
        if (!line)
            return std::nullopt;
    }
    // The terminal may have been resized while the player typed.
    if (output_is_terminal_)
        read_terminal_size();
    return line;
}

}  // namespace thornwallowtrail
