#pragma once

#include <signal.h>
#include <termios.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "shell/io.h"
#include "terminal/command_history.h"

struct editline;
struct historyW;

namespace thornwallowtrail {

// Lines typed at a terminal through libedit: edited in place, with a prompt
// for each kind of read, and commands recalled from this run and earlier
// ones. Both standard input and output must be the terminal.
//
// The bytes are read here rather than by libedit, for three reasons: a byte
// that is not a character of the locale is kept (libedit drops it); an
// interrupted or non-blocking read is waited out (libedit gives up the
// line); and the signals that concern the terminal are taken while a line
// is edited, in order, from a signalfd, instead of by libedit's handlers,
// which pass SIGINT, SIGTERM and the like on to the whole process group.
// They stay blocked between lines too, so that one arriving during a turn
// is taken at the next read, where the game can settle its files first.
class LineEditor {
public:
    // `before_ending` runs when a signal is about to end the process.
    explicit LineEditor(std::function<void()> before_ending = {});
    ~LineEditor();
    LineEditor(const LineEditor&) = delete;
    LineEditor& operator=(const LineEditor&) = delete;

    // Whether libedit started; if not, the terminal is read like a pipe.
    bool ready() const { return editor_ != nullptr && history_ != nullptr && signals_ >= 0; }
    // The line typed, or nothing when input has ended: Ctrl-D on an empty
    // line (the cursor then moves to a fresh line) or the terminal gone.
    // Throws TakeBack when the player presses kTakeBackKey (Esc then u is
    // the same to a terminal); what was typed on the line is dropped.
    std::optional<std::string> read(Reading reading);

    // As terminal interpreters of text games bind it.
    static constexpr std::string_view kTakeBackKey = "Alt-U";

private:
    static int read_character(::editline* editor, wchar_t* character);
    static char* prompt(::editline* editor);
    static unsigned char take_back(::editline* editor, int key);

    int next_character(wchar_t& character);
    bool decode_waiting(wchar_t& character);
    void take_signals();
    void stop_here();
    [[noreturn]] void end_by(int signal);
    void redraw();
    void recall(const std::string& command);
    void keep(const std::wstring& typed, const std::string& command);

    ::editline* editor_ = nullptr;
    ::historyW* history_ = nullptr;
    CommandHistory kept_;
    Reading reading_ = Reading::command;
    std::string waiting_;  // bytes read but not yet handed to libedit
    int signals_ = -1;     // a signalfd for the signals below
    sigset_t taken_{};     // those blocked while the editor lives
    sigset_t before_{};    // the mask before
    std::function<void()> before_ending_;
    termios cooked_{};  // the terminal as it was before the line
    termios raw_{};     // the terminal as libedit set it for the line
    bool raw_known_ = false;
    bool input_ended_ = false;  // the terminal read nothing or failed
    bool taking_back_ = false;  // the line ended by the key that takes a move back
};

}  // namespace thornwallowtrail
