#pragma once

#include <optional>
#include <string>

#include "shell/io.h"
#include "cli/piped_line_reader.h"

namespace thornwallowtrail {

// Thrown when standard output cannot be written (a full disk, a closed
// pipe), so the game does not play on blind; main reports it. Like
// EndOfInput it is no std::exception, so no dialogue can swallow it.
struct WindowsOutputFailed {
    std::string reason;
};

// Standard input and output of a Windows program. Output is buffered and
// written only before a read that may wait (or when the buffer is large).
//
// A console is read in its own line mode, which edits the line and recalls
// earlier ones; Ctrl-Z then Enter ends the input. Text goes to a console in
// UTF-16, so every character shows whatever its code page, and the console's
// code page and modes are put back as they were when the game ends. A pipe
// or a file is read like the terminal front end reads one (PipedLineReader)
// and written byte for byte, with LF line ends; a clear writes nothing there.
class WindowsConsole : public Console {
public:
    WindowsConsole();
    ~WindowsConsole() override;
    WindowsConsole(const WindowsConsole&) = delete;
    WindowsConsole& operator=(const WindowsConsole&) = delete;

    void print(std::string_view line) override;
    std::optional<std::string> read_line(Reading reading) override;
    void clear() override;

private:
    void flush();
    void write_all(std::string_view bytes);
    std::size_t read_input(char* buffer, std::size_t size);
    std::optional<std::string> read_console_line();
    std::size_t window_rows() const;

    void* input_handle_;
    void* output_handle_;
    bool input_is_console_ = false;
    bool output_is_console_ = false;
    bool virtual_terminal_ = false;
    unsigned long saved_input_mode_ = 0;
    unsigned long saved_output_mode_ = 0;
    unsigned int saved_output_code_page_ = 0;
    std::string pending_;  // printed, not yet written
    bool output_failed_ = false;
    PipedLineReader piped_;
};

}  // namespace thornwallowtrail
