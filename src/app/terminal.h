#pragma once

#include <string>

#include "shell/io.h"

struct editline;
struct history;

namespace thornwallowtrail {

// Standard input and output. Output is buffered and written only before a
// read that would block (or when the buffer is large), so a program that
// sends a line and waits sees every answer before the game waits, while a
// long script costs no write per turn. When both sides are a terminal,
// lines are read through libedit: the line can be edited and earlier
// commands recalled.
class TerminalConsole : public Console {
public:
    TerminalConsole();
    ~TerminalConsole() override;
    TerminalConsole(const TerminalConsole&) = delete;
    TerminalConsole& operator=(const TerminalConsole&) = delete;

    void print(std::string_view line) override;
    std::optional<std::string> read_line(Reading reading) override;
    void clear() override;

private:
    void flush();
    void remember_command(const std::string& line);
    std::optional<std::string> read_edited_line();
    std::optional<std::string> read_piped_line();

    bool output_is_terminal_;
    std::string output_;
    std::string input_;
    std::size_t input_start_ = 0;  // input_ before this has been handed out
    std::size_t scanned_to_ = 0;   // no line end in input_ before this
    bool input_ended_ = false;
    ::editline* editor_ = nullptr;  // only when both sides are a terminal
    ::history* history_ = nullptr;
};

}  // namespace thornwallowtrail
