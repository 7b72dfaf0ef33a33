#pragma once

#include <functional>
#include <memory>
#include <string>

#include "cli/piped_line_reader.h"
#include "shell/io.h"
#include "shell/play.h"
#include "shell/printable.h"

namespace thornwallowtrail {

class LineEditor;

// How the terminal reads bytes, as the environment's locale says; the locale
// is chosen for the game's terminal on the way.
TerminalBytes terminal_bytes();

// Thrown when standard output cannot be written (a full disk, a closed
// file), so the game does not play on blind; main reports it. Like
// EndOfInput it is no std::exception, so no dialogue can swallow it.
struct OutputFailed {
    int error;  // the errno of the failed write
};

// Standard input and output. Output is buffered and written only before a
// read that would block (or when the buffer is large), so a program that
// sends a line and waits sees every answer before the game waits, while a
// long script costs no write per turn.
//
// When the output is a terminal, prose is wrapped at the last blank that
// fits its width (pictures never are), and a clear scrolls the screen into
// the scrollback. When both sides are a terminal, lines are read through a
// LineEditor: edited, prompted for and recalled, and a key takes a move
// back. On a terminal, control
// characters in printed lines are shown as '?' (see shown_on_terminal), so
// only the console's own clear, prompt and line editing act on it. Through
// pipes every byte is passed as it is.
class TerminalConsole : public PlayerConsole {
public:
    // `before_ending` runs when a signal taken while reading a line is about
    // to end the process (Ctrl-C, a closed terminal, SIGTERM).
    explicit TerminalConsole(std::function<void()> before_ending = {});
    ~TerminalConsole() override;
    TerminalConsole(const TerminalConsole&) = delete;
    TerminalConsole& operator=(const TerminalConsole&) = delete;

    void print(std::string_view line) override;
    void print_drawn(std::string_view line) override;
    std::optional<std::string> read_line(Reading reading) override;
    void clear() override;
    void flush() override;
    bool offers_take_back() const override { return editor_ != nullptr; }
    std::string_view take_back_key() const override;

private:
    void append_line(std::string_view line);
    void read_terminal_size();

    bool output_is_terminal_;
    TerminalBytes terminal_bytes_ = TerminalBytes::utf8;  // as the locale says
    std::size_t columns_ = 0;                             // of the output terminal; 0: unknown
    std::size_t rows_ = 0;
    std::string output_;
    bool output_failed_ = false;
    PipedLineReader piped_;               // when input is no terminal
    std::unique_ptr<LineEditor> editor_;  // only when both sides are a terminal
};

}  // namespace thornwallowtrail
