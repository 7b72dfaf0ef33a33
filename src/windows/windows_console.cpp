#include "windows/windows_console.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "windows/error_text.h"
#include "windows/utf16.h"

namespace thornwallowtrail {

namespace {

constexpr std::size_t kOutputChunk = 64 * 1024;
constexpr std::size_t kFallbackRows = 25;
constexpr wchar_t kEndOfInput = L'\x1a';  // Ctrl-Z

std::string last_error_reason() {
    return error_text(GetLastError());
}

}  // namespace

WindowsConsole::WindowsConsole()
    : input_handle_(GetStdHandle(STD_INPUT_HANDLE)),
      output_handle_(GetStdHandle(STD_OUTPUT_HANDLE)),
      piped_([this](char* buffer, std::size_t size) { return read_input(buffer, size); },
             [this] { flush(); }) {
    DWORD mode = 0;
    if (GetConsoleMode(output_handle_, &mode)) {
        output_is_console_ = true;
        saved_output_mode_ = mode;
        saved_output_code_page_ = GetConsoleOutputCP();
        // For whatever the C library writes; the game's own text goes in
        // UTF-16 and needs no code page.
        SetConsoleOutputCP(CP_UTF8);
        // Older consoles refuse escape sequences: a clear then uses the API.
        virtual_terminal_ =
            SetConsoleMode(output_handle_, mode | ENABLE_PROCESSED_OUTPUT |
                                               ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
    }
    if (GetConsoleMode(input_handle_, &mode)) {
        input_is_console_ = true;
        saved_input_mode_ = mode;
        // The console's line mode: it echoes, edits and recalls lines itself.
        SetConsoleMode(input_handle_,
                       mode | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT);
    }
}

WindowsConsole::~WindowsConsole() {
    try {
        flush();
    } catch (const WindowsOutputFailed&) {
        // Already reported when the game ended; nothing more can be done.
    }
    if (output_is_console_) {
        SetConsoleMode(output_handle_, saved_output_mode_);
        SetConsoleOutputCP(saved_output_code_page_);
    }
    if (input_is_console_)
        SetConsoleMode(input_handle_, saved_input_mode_);
}

void WindowsConsole::print(std::string_view line) {
    pending_.append(line);
    pending_.push_back('\n');
    if (pending_.size() >= kOutputChunk)
        flush();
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
            const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(rest.size(), 8192));
            DWORD written = 0;
            if (!WriteConsoleW(output_handle_, rest.data(), chunk, &written, nullptr) ||
                written == 0)
                throw WindowsOutputFailed{last_error_reason()};
            rest.remove_prefix(written);
        }
        return;
    }
    while (!bytes.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), kOutputChunk));
        DWORD written = 0;
        if (!WriteFile(output_handle_, bytes.data(), chunk, &written, nullptr) || written == 0)
            throw WindowsOutputFailed{last_error_reason()};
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
    std::wstring line;
    std::vector<wchar_t> buffer(4096);
    while (line.empty() || line.back() != L'\n') {
        DWORD got = 0;
        if (!ReadConsoleW(input_handle_, buffer.data(), static_cast<DWORD>(buffer.size()), &got,
                          nullptr) ||
            got == 0) {
            break;
        }
        if (line.size() < PipedLineReader::kMaxLine)
            line.append(buffer.data(), got);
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

std::optional<std::string> WindowsConsole::read_line(Reading) {
    std::optional<std::string> line;
    if (input_is_console_) {
        flush();
        line = read_console_line();
    } else {
        line = piped_.read_line();
    }
    // The game ends at once: what it printed last must be out first.
    if (!line)
        flush();
    return line;
}

}  // namespace thornwallowtrail
