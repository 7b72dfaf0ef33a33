#include "app/terminal.h"

#include <histedit.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>

namespace thornwallowtrail {

namespace {

constexpr std::size_t kOutputChunk = 64 * 1024;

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
            return;  // nobody is reading any more; drop it
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

// The game has no prompt.
const char* no_prompt(EditLine*) {
    return "";
}

}  // namespace

TerminalConsole::TerminalConsole() : output_is_terminal_(isatty(STDOUT_FILENO) == 1) {
    if (!output_is_terminal_ || isatty(STDIN_FILENO) != 1)
        return;
    // Multibyte characters are edited as UTF-8, whatever the environment says.
    std::setlocale(LC_CTYPE, "C.UTF-8");
    editor_ = el_init("thornwallowtrail", stdin, stdout, stderr);
    history_ = ::history_init();
    if (editor_ == nullptr || history_ == nullptr)
        return;
    HistEvent event;
    ::history(history_, &event, H_SETSIZE, 1000);
    ::history(history_, &event, H_SETUNIQUE, 1);  // a repeated command is kept once
    el_set(editor_, EL_EDITOR, "emacs");
    el_set(editor_, EL_PROMPT, no_prompt);
    el_set(editor_, EL_HIST, ::history, history_);
    el_set(editor_, EL_SIGNAL, 1);  // Ctrl-C restores the terminal and ends the program
}

TerminalConsole::~TerminalConsole() {
    flush();
    if (editor_ != nullptr)
        el_end(editor_);
    if (history_ != nullptr)
        ::history_end(history_);
}

void TerminalConsole::print(std::string_view line) {
    output_.append(line);
    output_.push_back('\n');
    if (output_.size() >= kOutputChunk)
        flush();
}

void TerminalConsole::clear() {
    // Home and erase the screen; the scrollback stays so a player can look
    // back at a clue. A pipe or a file gets nothing.
    if (output_is_terminal_)
        output_.append("\x1b[H\x1b[2J");
}

void TerminalConsole::remember_command(const std::string& line) {
    if (editor_ == nullptr || history_ == nullptr || line.empty())
        return;
    HistEvent event;
    ::history(history_, &event, H_ENTER, line.c_str());
}

void TerminalConsole::flush() {
    write_all(output_);
    output_.clear();
}

std::optional<std::string> TerminalConsole::read_line(Reading reading) {
    if (editor_ == nullptr || history_ == nullptr)
        return read_piped_line();
    std::optional<std::string> line = read_edited_line();
    if (line && reading == Reading::command)
        remember_command(*line);
    return line;
}

std::optional<std::string> TerminalConsole::read_edited_line() {
    flush();
    int count = 0;
    const char* line = el_gets(editor_, &count);
    if (line == nullptr || count <= 0)
        return std::nullopt;  // Ctrl-D on an empty line
    std::string text(line, static_cast<std::size_t>(count));
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

std::optional<std::string> TerminalConsole::read_piped_line() {
    while (true) {
        std::size_t end = input_.find('\n', scanned_to_);
        if (end != std::string::npos) {
            std::string line = input_.substr(input_start_, end - input_start_);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();  // CR LF
            input_start_ = scanned_to_ = end + 1;
            return line;
        }
        scanned_to_ = input_.size();
        if (input_ended_) {
            if (input_start_ == input_.size())
                return std::nullopt;
            // A last line without a line end is taken as it is.
            std::string line = input_.substr(input_start_);
            input_start_ = scanned_to_ = input_.size();
            return line;
        }
        // No whole line is waiting: the read may block, so everything
        // printed so far must be out first.
        flush();
        input_.erase(0, input_start_);
        scanned_to_ -= input_start_;
        input_start_ = 0;
        char chunk[kOutputChunk];
        ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // Input left non-blocking by whoever started the game: wait for it.
            pollfd ready{STDIN_FILENO, POLLIN, 0};
            ::poll(&ready, 1, -1);
            continue;
        }
        if (got <= 0) {
            input_ended_ = true;
        } else {
            input_.append(chunk, static_cast<std::size_t>(got));
        }
    }
}

}  // namespace thornwallowtrail
