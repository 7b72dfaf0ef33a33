#include "terminal/line_editor.h"

#include <histedit.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cwchar>
#include <utility>
#include <vector>

#include "cli/piped_line_reader.h"

namespace thornwallowtrail {

namespace {

// A byte that is no character of the locale is edited as one of these lone
// surrogates, which no decoder yields, so it comes back as the same byte.
// libedit shows it as \U+DCxx.
constexpr wchar_t kByteEscape = 0xdc00;

bool is_escaped_byte(wchar_t character) {
    return character >= kByteEscape && character <= kByteEscape + 0xff;
}

std::string encode(const wchar_t* begin, const wchar_t* end) {
    std::string bytes;
    std::mbstate_t state{};
    char buffer[MB_LEN_MAX];
    for (const wchar_t* c = begin; c != end; ++c) {
        if (is_escaped_byte(*c)) {
            bytes.push_back(static_cast<char>(*c - kByteEscape));
            continue;
        }
        const std::size_t size = std::wcrtomb(buffer, *c, &state);
        if (size == static_cast<std::size_t>(-1)) {
            state = {};  // only libedit's own keys could bring one; none does
            continue;
        }
        bytes.append(buffer, size);
    }
    return bytes;
}

// The character at the start of the bytes and how many bytes it takes; a
// byte that is no character of the locale is escaped. 0 when the bytes end
// inside a character whose rest may still come.
std::size_t next_character_of(std::string_view bytes, wchar_t& character, bool more_may_come) {
    std::mbstate_t state{};
    std::size_t size = std::mbrtowc(&character, bytes.data(), bytes.size(), &state);
    if (size == static_cast<std::size_t>(-2) && more_may_come && bytes.size() < MB_CUR_MAX)
        return 0;
    if (size == static_cast<std::size_t>(-1) || size == static_cast<std::size_t>(-2) ||
        is_escaped_byte(character)) {
        character = kByteEscape + static_cast<unsigned char>(bytes[0]);
        return 1;
    }
    return size == 0 ? 1 : size;  // a NUL byte is one byte
}

std::wstring decode(std::string_view bytes) {
    std::wstring text;
    while (!bytes.empty()) {
        wchar_t character = 0;
        bytes.remove_prefix(next_character_of(bytes, character, false));
        text.push_back(character);
    }
    return text;
}

// The columns libedit gives a character of the line.
int shown_columns(wchar_t character) {
    if (character < 0x20 || character == 0x7f)
        return 2;  // ^X
    const int columns = ::wcwidth(character);
    if (columns >= 0)
        return columns;
    return character > 0xffff ? 8 : 7;  // \U+XXXX
}

// Every signal that would end the game from outside, which must put the
// terminal back and write the newest place first, and those that stop,
// continue and resize it. Faults (SIGSEGV and the like) are not: blocked,
// they would end the process at once all the same.
std::vector<int> taken_signals() {
    std::vector<int> signals{SIGHUP,    SIGINT,  SIGQUIT, SIGPIPE, SIGALRM,   SIGTERM,
                             SIGUSR1,   SIGUSR2, SIGIO,   SIGPROF, SIGVTALRM, SIGXCPU,
                             SIGSTKFLT, SIGPWR,  SIGTSTP, SIGCONT, SIGWINCH};
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) signals.push_back(signal);
    return signals;
}

void write_out(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;  // the terminal is gone; the read will tell
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

}  // namespace

LineEditor::LineEditor(std::function<void()> before_ending)
    : kept_(CommandHistory::default_file()), before_ending_(std::move(before_ending)) {
    sigemptyset(&taken_);
    // A signal ignored by whoever started the game stays ignored.
    for (int signal : taken_signals()) {
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler != SIG_IGN)
            sigaddset(&taken_, signal);
    }
    signals_ = ::signalfd(-1, &taken_, SFD_CLOEXEC | SFD_NONBLOCK);
    ::sigprocmask(SIG_BLOCK, &taken_, &before_);
    ::tcgetattr(STDIN_FILENO, &cooked_);  // until the first line is read
    editor_ = el_init("thornwallowtrail", stdin, stdout, stderr);
    history_ = ::history_winit();
    if (signals_ < 0 || !ready())
        return;
    HistEventW event;
    ::history_w(history_, &event, H_SETSIZE, static_cast<int>(CommandHistory::kMaxCommands));
    ::history_w(history_, &event, H_SETUNIQUE, 1);  // a repeated command is kept once
    for (const std::string& command : kept_.commands()) recall(command);
    el_set(editor_, EL_EDITOR, "emacs");
    el_set(editor_, EL_CLIENTDATA, this);
    el_set(editor_, EL_PROMPT, &LineEditor::prompt);
    el_set(editor_, EL_GETCFN, &LineEditor::read_character);
    el_wset(editor_, EL_HIST, ::history_w, history_);
    // In place of emacs' upper-casing of a word. Wide names, which libedit
    // keeps as given: it copies narrow ones and never frees the copies.
    el_wset(editor_, EL_ADDFN, L"take-back", L"Take back the last move", &LineEditor::take_back);
    el_set(editor_, EL_BIND, "\\eu", "take-back", nullptr);
    el_set(editor_, EL_BIND, "\\eU", "take-back", nullptr);
}

LineEditor::~LineEditor() {
    // A signal that came after the last line still ends the game by itself;
    // the others have nothing left to act on.
    signalfd_siginfo info{};
    while (signals_ >= 0 &&
           ::read(signals_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
        const int signal = static_cast<int>(info.ssi_signo);
        if (signal != SIGWINCH && signal != SIGCONT && signal != SIGTSTP)
            end_by(signal);
    }
    ::sigprocmask(SIG_SETMASK, &before_, nullptr);
    kept_.save_if_unsaved();
    if (editor_ != nullptr)
        el_end(editor_);
    if (history_ != nullptr)
        ::history_wend(history_);
    if (signals_ >= 0)
        ::close(signals_);
}

void LineEditor::recall(const std::string& command) {
    HistEventW event;
    ::history_w(history_, &event, H_ENTER, decode(command).c_str());
}

std::optional<std::string> LineEditor::read(Reading reading) {
    reading_ = reading;
    while (!input_ended_) {
        ::tcgetattr(STDIN_FILENO, &cooked_);
        raw_known_ = false;
        int count = 0;
        const wchar_t* typed = el_wgets(editor_, &count);
        const int error = errno;
        if (std::exchange(taking_back_, false)) {
            write_out("\n");  // the line typed so far stays above, unused
            throw TakeBack{};
        }
        std::optional<std::string> line;
        if (typed != nullptr && count > 0) {
            const wchar_t* end = typed + count;
            if (end[-1] == L'\n')
                --end;
            line = encode(typed, end);
            // Cut where a line from a pipe is cut, so no typed line is longer.
            if (line->size() > PipedLineReader::kMaxLine)
                line->resize(PipedLineReader::kMaxLine);
            if (reading == Reading::command && CommandHistory::keeps(*line))
                keep(std::wstring(typed, end), *line);
        }
        if (line)
            return line;
        if (count == 0 && !input_ended_) {
            write_out("\n");  // Ctrl-D: the shell's prompt goes on a line of its own
            break;
        }
        // Only an interruption is tried again; any other failure ends input.
        if (error != EINTR && error != EAGAIN && error != EWOULDBLOCK)
            break;
    }
    return std::nullopt;
}

// Keeping the command may wait for another game's lock on the history. The
// terminal is the editor's meanwhile, so that keys typed then wait for the
// next line as they were typed: in the terminal's ordinary mode a Ctrl-D
// would end a line of its own and reach the editor as a stray byte. The
// signals stay blocked meanwhile, as always between reads, so an interrupt
// is taken at the next read, with the terminal as it was.
void LineEditor::keep(const std::wstring& typed, const std::string& command) {
    HistEventW event;
    ::history_w(history_, &event, H_ENTER, typed.c_str());
    if (raw_known_)
        ::tcsetattr(STDIN_FILENO, TCSADRAIN, &raw_);
    kept_.add(command);
    if (raw_known_)
        ::tcsetattr(STDIN_FILENO, TCSADRAIN, &cooked_);
}

char* LineEditor::prompt(::editline* editor) {
    void* self = nullptr;
    el_get(editor, EL_CLIENTDATA, &self);
    // libedit takes a char* but only reads it.
    return const_cast<char*>(prompt_for(static_cast<LineEditor*>(self)->reading_).data());
}

unsigned char LineEditor::take_back(::editline* editor, int) {
    void* self = nullptr;
    el_get(editor, EL_CLIENTDATA, &self);
    static_cast<LineEditor*>(self)->taking_back_ = true;
    return CC_NEWLINE;  // ends el_wgets, which then returns the line as it stands
}

int LineEditor::read_character(::editline* editor, wchar_t* character) {
    void* self = nullptr;
    el_get(editor, EL_CLIENTDATA, &self);
    return static_cast<LineEditor*>(self)->next_character(*character);
}

int LineEditor::next_character(wchar_t& character) {
    if (!raw_known_) {
        // libedit has set the terminal up for editing just before this read.
        raw_known_ = ::tcgetattr(STDIN_FILENO, &raw_) == 0;
    }
    while (true) {
        if (decode_waiting(character))
            return 1;
        std::array<pollfd, 2> ready{{{STDIN_FILENO, POLLIN, 0}, {signals_, POLLIN, 0}}};
        if (::poll(ready.data(), ready.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            input_ended_ = true;
            return -1;
        }
        if (ready[1].revents != 0) {
            take_signals();
            continue;
        }
        if (ready[0].revents == 0)
            continue;
        char bytes[256];
        const ssize_t got = ::read(STDIN_FILENO, bytes, sizeof bytes);
        if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
            continue;  // interrupted, or a terminal left non-blocking: wait on
        if (got <= 0) {
            input_ended_ = true;
            errno = got == 0 ? EIO : errno;
            return got == 0 ? 0 : -1;
        }
        waiting_.append(bytes, static_cast<std::size_t>(got));
    }
}

// Hands out the next character of the bytes read, once it is whole.
bool LineEditor::decode_waiting(wchar_t& character) {
    if (waiting_.empty())
        return false;
    const std::size_t size = next_character_of(waiting_, character, true);
    waiting_.erase(0, size);
    return size > 0;
}

void LineEditor::take_signals() {
    signalfd_siginfo info{};
    while (::read(signals_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
        const int signal = static_cast<int>(info.ssi_signo);
        if (signal == SIGWINCH) {
            redraw();
        } else if (signal == SIGCONT) {
            // Continued after a stop from outside: whoever ran meanwhile
            // may have set the terminal up their own way.
            if (raw_known_)
                ::tcsetattr(STDIN_FILENO, TCSADRAIN, &raw_);
            redraw();
        } else if (signal == SIGTSTP) {
            stop_here();
        } else {
            end_by(signal);
        }
    }
}

// Ctrl-Z: the terminal as it was, stop, and take it back when continued.
// Where nobody can continue the game (it leads its own session), the stop
// is not carried out and the game simply goes on.
void LineEditor::stop_here() {
    ::tcsetattr(STDIN_FILENO, TCSADRAIN, &cooked_);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    ::sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    ::raise(SIGTSTP);
    ::sigprocmask(SIG_BLOCK, &stop, nullptr);
    if (raw_known_)
        ::tcsetattr(STDIN_FILENO, TCSADRAIN, &raw_);
    redraw();
}

// The terminal as it was, then the signal's own end for this process alone.
void LineEditor::end_by(int signal) {
    ::tcsetattr(STDIN_FILENO, TCSADRAIN, &cooked_);
    if (before_ending_)
        before_ending_();
    ::signal(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
    std::_Exit(128 + signal);  // not reached: each of these ends the process
}

// Draws the prompt and the line again from their first row, at the width
// the terminal has now. A terminal that reflows its lines on a resize, as
// most do, has put the cursor that many rows below the start.
void LineEditor::redraw() {
    winsize size{};
    const bool sized = ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0;
    const LineInfoW* line = el_wline(editor_);
    std::size_t columns = prompt_for(reading_).size();
    for (const wchar_t* c = line->buffer; c != line->cursor; ++c)
        columns += static_cast<std::size_t>(shown_columns(*c));
    std::string move = "\r";
    const std::size_t rows_up = sized ? columns / size.ws_col : 0;
    if (rows_up > 0)
        move += "\x1b[" + std::to_string(rows_up) + "A";
    move += "\x1b[J";
    write_out(move);
    el_resize(editor_);
    el_set(editor_, EL_REFRESH);
}

}  // namespace thornwallowtrail
