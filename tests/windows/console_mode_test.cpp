// The Windows console in a real console: run by run_in_console.sh in a tmux
// pane, which wine makes a console. Keys are typed by writing key events to
// the console's own input, as a keyboard would.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "windows/windows_console.h"

namespace thornwallowtrail {
namespace {

constexpr wchar_t kCtrlZ = L'\x1a';

HANDLE input() {
    return GetStdHandle(STD_INPUT_HANDLE);
}
HANDLE output() {
    return GetStdHandle(STD_OUTPUT_HANDLE);
}

// Each character pressed and released; Enter for '\r', Ctrl-Z for kCtrlZ.
void type(std::wstring_view keys) {
    std::vector<INPUT_RECORD> events;
    for (wchar_t key : keys) {
        for (const BOOL down : {TRUE, FALSE}) {
            INPUT_RECORD event{};
            event.EventType = KEY_EVENT;
            event.Event.KeyEvent.bKeyDown = down;
            event.Event.KeyEvent.wRepeatCount = 1;
            event.Event.KeyEvent.uChar.UnicodeChar = key;
            if (key == L'\r')
                event.Event.KeyEvent.wVirtualKeyCode = VK_RETURN;
            if (key == kCtrlZ) {
                event.Event.KeyEvent.wVirtualKeyCode = 'Z';
                event.Event.KeyEvent.dwControlKeyState = LEFT_CTRL_PRESSED;
            }
            events.push_back(event);
        }
    }
    DWORD written = 0;
    ASSERT_TRUE(
        WriteConsoleInputW(input(), events.data(), static_cast<DWORD>(events.size()), &written));
    ASSERT_EQ(written, events.size());
}

// The text of the console's screen row.
std::wstring row_text(SHORT row) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    GetConsoleScreenBufferInfo(output(), &info);
    std::wstring text(static_cast<std::size_t>(info.dwSize.X), L' ');
    DWORD got = 0;
    ReadConsoleOutputCharacterW(output(), text.data(), static_cast<DWORD>(text.size()), {0, row},
                                &got);
    text.resize(text.find_last_not_of(L' ') + 1);
    return text;
}

COORD cursor() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    GetConsoleScreenBufferInfo(output(), &info);
    return info.dwCursorPosition;
}

class ConsoleModeTest : public ::testing::Test {
protected:
    void SetUp() override {
        DWORD mode = 0;
        ASSERT_TRUE(GetConsoleMode(input(), &mode)) << "not run in a console";
        ASSERT_TRUE(GetConsoleMode(output(), &mode)) << "not run in a console";
        FlushConsoleInputBuffer(input());
    }
};

TEST_F(ConsoleModeTest, TypedLinesComeInUtf8AndCtrlZEndsTheInput) {
    WindowsConsole console;
    type(
        L"caf\u00e9 \u65e5 \U0001F392\r"
        L"look tree\r"
        L"ab\x1a\r"
        L"\x1a\r");
    EXPECT_EQ(console.read_line(Reading::command), "caf\u00e9 \u65e5 \U0001F392");
    EXPECT_EQ(console.read_line(Reading::command), "look tree");
    // Ctrl-Z after some text ends the line there, as the C library reads it.
    EXPECT_EQ(console.read_line(Reading::answer), "ab");
    EXPECT_EQ(console.read_line(Reading::command), std::nullopt);
}

TEST_F(ConsoleModeTest, TextShowsInAnyCodePageAndTheSettingsComeBack) {
    SetConsoleOutputCP(437);
    DWORD output_mode = 0;
    DWORD input_mode = 0;
    GetConsoleMode(output(), &output_mode);
    GetConsoleMode(input(), &input_mode);
    SetConsoleMode(input(), input_mode & ~static_cast<DWORD>(ENABLE_ECHO_INPUT));
    {
        WindowsConsole console;
        EXPECT_EQ(GetConsoleOutputCP(), static_cast<UINT>(CP_UTF8));
        DWORD mode = 0;
        GetConsoleMode(input(), &mode);
        EXPECT_EQ(mode & (ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT),
                  static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT));
        console.print("h\u00e9ros \u2603");
        type(L"\r");
        // Printed text is out before the game waits for a line.
        const SHORT row = cursor().Y;
        console.read_line(Reading::answer);
        EXPECT_EQ(row_text(row), L"h\u00e9ros \u2603");
    }
    EXPECT_EQ(GetConsoleOutputCP(), 437u);
    DWORD mode = 0;
    GetConsoleMode(output(), &mode);
    EXPECT_EQ(mode, output_mode);
    GetConsoleMode(input(), &mode);
    EXPECT_EQ(mode, input_mode & ~static_cast<DWORD>(ENABLE_ECHO_INPUT));
    SetConsoleMode(input(), input_mode);
}

// A clear scrolls what was shown out of the window (into the scrollback,
// where the console keeps one) rather than erasing it. Where the cursor goes
// then is not checked: wine's console takes ENABLE_VIRTUAL_TERMINAL_PROCESSING
// but keeps the escape sequence that homes the cursor as text in its screen
// buffer, and keeps no scrollback in it.
TEST_F(ConsoleModeTest, AClearScrollsWhatWasShownOutOfTheWindow) {
    {
        WindowsConsole console;
        console.print("the clue");
        type(L"\r");
        console.read_line(Reading::answer);
        console.clear();
    }
    CONSOLE_SCREEN_BUFFER_INFO info{};
    ASSERT_TRUE(GetConsoleScreenBufferInfo(output(), &info));
    std::vector<std::wstring> window;
    for (SHORT row = info.srWindow.Top; row <= info.srWindow.Bottom; ++row)
        window.push_back(row_text(row));
    EXPECT_THAT(window, ::testing::Not(::testing::Contains(::testing::HasSubstr(L"the clue"))));
    EXPECT_THAT(window, ::testing::Contains(L""));
}

}  // namespace
}  // namespace thornwallowtrail
