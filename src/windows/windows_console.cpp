#include "windows/windows_console.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <utility>
#include <vector>

#include "shell/line_wrap.h"
#include "shell/printable.h"
#include "windows/error_text.h"
#include "windows/utf16.h"

namespace thornwallowtrail {

namespace {

constexpr std::size_t kOutputChunk = 64 * 1024;
constexpr std::size_t kConsoleChunk = 8192;  // UTF-16 units a console write takes
constexpr std::size_t kFallbackRows = 25;
constexpr wchar_t kEndOfInput = L'\x1a';  // Ctrl-Z

WindowsOutputFailed last_write_failure() {
    const DWORD error = GetLastError();
    // What a write to a pipe whose reader has closed it fails with, which
    // is not the same on every Windows, nor under wine.
    const bool reader_gone =
        error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE || error == ERROR_PIPE_NOT_CONNECTED;
    return WindowsOutputFailed{error_text(error), reader_gone};
}

// The console's settings as the game found them. Windows calls a console
// control handler on a thread of its own and hands it nothing but the
// event, so what it puts back is kept where it can find it: the process's
// one piece of shared state, as the console is the whole process's too.
// Each field is written before the handler is installed and read only by
// the handler and the destructor.
struct FoundSettings {
    std::atomic<bool> input_known{false};
    std::atomic<bool> output_known{false};
    std::atomic<DWORD> input_mode{0};
    std::atomic<DWORD> output_mode{0};
    std::atomic<UINT> output_code_page{0};
};

FoundSettings& found_settings() {
    static FoundSettings settings;
    return settings;
}

void put_settings_back() {
    const FoundSettings& found = found_settings();
    if (found.output_known) {
        SetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), found.output_mode);
        SetConsoleOutputCP(found.output_code_page);
    }
    if (found.input_known)
        SetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), found.input_mode);
}

// Ctrl-C, Ctrl-Break, closing the window, logging off: the process is about
// to end without unwinding, so the console is put back here. FALSE passes
// the event on; the system's own handler then ends the process.
BOOL WINAPI put_back_on_control(DWORD) {
    put_settings_back();
    return FALSE;
}

bool in(char32_t c, char32_t first, char32_t last) {
    return c >= first && c <= last;
}

}  // namespace

int console_columns(char32_t c) {
    static constexpr std::array<std::pair<char32_t, char32_t>, 14> kWide{{
        {0x1100, 0x115f},    // Hangul Jamo
        {0x2e80, 0x303e},    // CJK radicals, punctuation
        {0x3041, 0x33ff},    // kana, CJK compatibility
        {0x3400, 0x4dbf},    // CJK extension A
        {0x4e00, 0x9fff},    // CJK ideographs
        {0xa000, 0xa4cf},    // Yi
        {0xac00, 0xd7a3},    // Hangul syllables
        {0xf900, 0xfaff},    // CJK compatibility ideographs
        {0xfe30, 0xfe4f},    // CJK compatibility forms
        {0xff00, 0xff60},    // full-width forms
        {0xffe0, 0xffe6},    // full-width signs
        {0x1f300, 0x1f64f},  // pictographs, emoticons
        {0x1f900, 0x1f9ff},  // more pictographs
        {0x20000, 0x3fffd},  // CJK extensions B and later
    }};
    for (const auto& [first, last] : kWide) {
        if (in(c, first, last))
            return 2;
    }
    return 1;
}

std::size_t whole_characters(std::wstring_view text, std::size_t limit) {
    if (text.size() <= limit)
        return text.size();
    // A high surrogate last would leave its low half to the next write.
    if (limit > 1 && in(text[limit - 1], 0xd800, 0xdbff))
        return limit - 1;
    return limit;
}

std::wstring gather_console_line(const std::function<std::wstring()>& next_piece,
                                 std::size_t limit) {
    std::wstring line;
    while (true) {
        const std::wstring piece = next_piece();
        if (piece.empty())
            return line;
        line.append(piece, 0, limit - std::min(limit, line.size()));
        // The line end ends the line even when the piece holding it is
        // dropped: past the limit, only the excess goes.
        if (piece.back() == L'\n' || piece.find(kTakeBackCharacter) != std::wstring::npos)
            return line;
    }
}

WindowsConsole::WindowsConsole()
    : input_handle_(GetStdHandle(STD_INPUT_HANDLE)),
      output_handle_(GetStdHandle(STD_OUTPUT_HANDLE)),
      piped_([this](char* buffer, std::size_t size) { return read_input(buffer, size); },
             [this] { flush(); }) {
    FoundSettings& found = found_settings();
    DWORD mode = 0;
    if (GetConsoleMode(output_handle_, &mode)) {
        output_is_console_ = true;
        found.output_mode = mode;
        found.output_code_page = GetConsoleOutputCP();
        found.output_known = true;
    }
    DWORD input_mode = 0;
    if (GetConsoleMode(input_handle_, &input_mode)) {
        input_is_console_ = true;
        found.input_mode = input_mode;
        found.input_known = true;
    }
    // Installed before anything is changed, so there is nothing a Ctrl-C
    // could leave changed.
    if (output_is_console_ || input_is_console_)
        handler_installed_ = SetConsoleCtrlHandler(put_back_on_control, TRUE) != 0;
    if (output_is_console_) {
        // For whatever the C library writes; the game's own text goes in
        // UTF-16 and needs no code page.
        SetConsoleOutputCP(CP_UTF8);
        // Older consoles refuse escape sequences: a clear then uses the API.
        virtual_terminal_ =
            SetConsoleMode(output_handle_, mode | ENABLE_PROCESSED_OUTPUT |
                                               ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
        read_window_width();
    }
    if (input_is_console_) {
        // The console's line mode: it echoes, edits and recalls lines itself.
        SetConsoleMode(input_handle_,
                       input_mode | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT);
    }
}

WindowsConsole::~WindowsConsole() {
    try {
        flush();
    } catch (const WindowsOutputFailed&) {
        // Already reported when the game ended; nothing more can be done.
    }
    put_settings_back();
    if (handler_installed_)
        SetConsoleCtrlHandler(put_back_on_control, FALSE);
    FoundSettings& found = found_settings();
    found.input_known = false;
    found.output_known = false;
}

void WindowsConsole::read_window_width() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(output_handle_, &info))
        return;
    const int width = info.srWindow.Right - info.srWindow.Left + 1;
    // Without escape sequences the console moves the cursor on as soon as
    // the last column is written, so a full row and its line end would
    // leave an empty one: one column is kept free.
    columns_ = static_cast<std::size_t>(std::max(virtual_terminal_ ? width : width - 1, 0));
}

void WindowsConsole::append(std::string_view line) {
    pending_.append(line);
    pending_.push_back('\n');
    if (pending_.size() >= kOutputChunk)
        flush();
}

void WindowsConsole::print(std::string_view line) {
    if (!output_is_console_) {
        append(line);
        return;
    }
    // Tabs too are marks here; and the console gets only whole characters.
    const std::string shown = shown_on_terminal(printable(line), TerminalBytes::utf8);
    append(columns_ > 0 ? wrap_line(shown, columns_, console_columns) : shown);
}

void WindowsConsole::print_drawn(std::string_view line) {
    // Lines drawn as they stand may quote text from outside too (for a
    // screen reader every line is), so a console sees no control but a tab.
    append(output_is_console_ ? shown_on_terminal(line, TerminalBytes::utf8) : std::string(line));
}

std::size_t WindowsConsole::window_rows() const {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(output_handle_, &info))
        return kFallbackRows;
    return static_cast<std::size_t>(info.srWindow.Bottom - info.srWindow.Top + 1);
}

void WindowsConsole::clear() {
    // As on a terminal: a windowful of line ends scrolls everything shown
    // into the scrollback, where a player can look back at a clue; then the
    // cursor goes to the top of the empty window. A pipe or a file gets
    // nothing.
    if (!output_is_console_)
        return;
    pending_.append(window_rows(), '\n');
    if (virtual_terminal_) {
        pending_.append("\x1b[H");
        return;
    }
    flush();
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(output_handle_, &info))
        SetConsoleCursorPosition(output_handle_, COORD{0, info.srWindow.Top});
}

void WindowsConsole::write_all(std::string_view bytes) {
    if (output_is_console_) {
        const std::wstring text = utf8_to_utf16_lenient(bytes);
        std::wstring_view rest = text;
        while (!rest.empty()) {
            const DWORD chunk = static_cast<DWORD>(whole_characters(rest, kConsoleChunk));
            DWORD written = 0;
            if (!WriteConsoleW(output_handle_, rest.data(), chunk, &written, nullptr) ||
                written == 0)
                throw last_write_failure();
            rest.remove_prefix(written);
        }
        return;
    }
    while (!bytes.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), kOutputChunk));
        DWORD written = 0;
        if (!WriteFile(output_handle_, bytes.data(), chunk, &written, nullptr) || written == 0)
            throw last_write_failure();
        bytes.remove_prefix(written);
    }
}

void WindowsConsole::flush() {
    if (output_failed_ || pending_.empty())
        return;
    try {
        write_all(pending_);
    } catch (const WindowsOutputFailed&) {
        output_failed_ = true;  // written once, reported once
        pending_.clear();
        throw;
    }
    pending_.clear();
}

std::size_t WindowsConsole::read_input(char* buffer, std::size_t size) {
    DWORD got = 0;
    // A closed pipe (ERROR_BROKEN_PIPE) ends the input as its end does.
    if (!ReadFile(input_handle_, buffer, static_cast<DWORD>(size), &got, nullptr))
        return 0;
    return got;
}

std::optional<std::string> WindowsConsole::read_console_line() {
    // The console hands out a typed line in pieces as large as the buffer.
    std::vector<wchar_t> buffer(4096);
    CONSOLE_READCONSOLE_CONTROL control{};
    control.nLength = sizeof control;
    control.dwCtrlWakeupMask = 1UL << kTakeBackCharacter;
    bool took_back = false;
    std::wstring line = gather_console_line(
        [&] {
            DWORD got = 0;
            if (!ReadConsoleW(input_handle_, buffer.data(), static_cast<DWORD>(buffer.size()), &got,
                              &control))
                got = 0;
            std::wstring piece(buffer.data(), got);
            took_back = took_back || piece.find(kTakeBackCharacter) != std::wstring::npos;
            return piece;
        },
        PipedLineReader::kMaxLine);
    if (took_back) {
        // The console leaves the cursor on the line typed so far.
        if (output_is_console_)
            write_all("\n");
        throw TakeBack{};
    }
    if (line.empty() || line.front() == kEndOfInput)
        return std::nullopt;
    // Ctrl-Z after some text ends the line there, as the C library reads it.
    line.erase(std::min(line.find(kEndOfInput), line.find_last_not_of(L"\r\n") + 1));
    std::string text = utf16_to_utf8_lenient(line);
    if (text.size() > PipedLineReader::kMaxLine)
        text.resize(PipedLineReader::kMaxLine);
    return text;
}

std::string_view WindowsConsole::take_back_key() const {
    // Named only where the player sees the console, as on a Linux terminal.
    return input_is_console_ && output_is_console_ ? "Ctrl-U" : "";
}

std::optional<std::string> WindowsConsole::read_line(Reading reading) {
    std::optional<std::string> line;
    if (input_is_console_) {
        if (output_is_console_)
            pending_.append(prompt_for(reading));
        flush();
        line = read_console_line();
    } else {
        line = piped_.read_line();
    }
    // The game ends at once: what it printed last must be out first.
    if (!line) {
        flush();
        return std::nullopt;
    }
    // The window may have been resized while the player typed.
    if (output_is_console_)
        read_window_width();
    return line;
}

}  // namespace thornwallowtrail
