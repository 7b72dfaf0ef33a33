#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "cli/piped_line_reader.h"
#include "shell/io.h"
#include "shell/play.h"

namespace thornwallowtrail {

// Thrown when standard output cannot be written (a full disk, a pipe whose
// reader has gone), so the game does not play on blind; main reports it, but
// for a gone reader, which wants nothing more and is no fault to report. Like
// EndOfInput it is no std::exception, so no dialogue can swallow it.
struct WindowsOutputFailed {
    std::string reason;
    bool reader_gone = false;
};

// Standard input and output of a Windows program. Output is buffered and
// written only before a read that may wait (or when the buffer is large).
//
// A console is read in its own line mode, which edits the line and recalls
// earlier ones of this run; Ctrl-Z then Enter ends the input, and Ctrl-U
// takes a move back. Where both
// sides are the console, a command is prompted for with "> " and the last
// wait with the hint to press Enter, as on a Linux terminal. Text goes to a
// console in UTF-16, so every character shows whatever its code page; prose
// is wrapped at the last blank that fits the window (pictures never are)
// and its control characters are shown as '?', so that no text from outside
// can send the console an escape sequence. The console's code page and modes
// are put back when the game ends, and also when Ctrl-C, Ctrl-Break or
// closing the window ends it. A pipe or a file is read like the terminal
// front end reads one (PipedLineReader) and written byte for byte, with LF
// line ends; a clear writes nothing there.
class WindowsConsole : public PlayerConsole {
public:
    WindowsConsole();
    ~WindowsConsole() override;
    WindowsConsole(const WindowsConsole&) = delete;
    WindowsConsole& operator=(const WindowsConsole&) = delete;

    void print(std::string_view line) override;
    void print_drawn(std::string_view line) override;
    std::optional<std::string> read_line(Reading reading) override;
    void clear() override;
    void flush() override;
    bool offers_take_back() const override { return input_is_console_; }
    std::string_view take_back_key() const override;

private:
    void append(std::string_view line);
    void write_all(std::string_view bytes);
    std::size_t read_input(char* buffer, std::size_t size);
    std::optional<std::string> read_console_line();
    std::size_t window_rows() const;
    void read_window_width();

    void* input_handle_;
    void* output_handle_;
    bool input_is_console_ = false;
    bool output_is_console_ = false;
    bool virtual_terminal_ = false;
    bool handler_installed_ = false;
    std::size_t columns_ = 0;  // of the console's window; 0: unknown
    std::string pending_;      // printed, not yet written
    bool output_failed_ = false;
    PipedLineReader piped_;
};

// The key that takes a move back in a console: a control key the console's
// own line editing leaves alone, which ends its read (as Enter does) and
// stands in the line where it was pressed.
inline constexpr wchar_t kTakeBackCharacter = L'\x15';  // Ctrl-U

// One line typed at a console, gathered from the pieces the console hands
// out (as large as the buffer it is given): up to the piece that ends with
// the line end or holds kTakeBackCharacter, or up to an empty piece, which
// stands for the end of the input or a failed read. At most `limit` units are kept; the rest of the
// line is read and dropped, so that the next read starts at the next line.
std::wstring gather_console_line(const std::function<std::wstring()>& next_piece,
                                 std::size_t limit);

// How many UTF-16 units of `text`, at most `limit`, make whole characters:
// a surrogate pair is never cut in two.
std::size_t whole_characters(std::wstring_view text, std::size_t limit);

// How many of a console's cells a character takes: two for the wide
// characters of East Asian scripts and for emoji, one for the others.
int console_columns(char32_t character);

}  // namespace thornwallowtrail
