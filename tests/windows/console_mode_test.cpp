// The Windows console in a real console: run by run_in_console.sh in a tmux
// pane, which wine makes a console. Keys are typed by writing key events to
// the console's own input, as a keyboard would.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "shell/pictures.h"
#include "shell/screen_reader_console.h"
#include "windows/utf16.h"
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

SHORT window_width() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    GetConsoleScreenBufferInfo(output(), &info);
    return static_cast<SHORT>(info.srWindow.Right - info.srWindow.Left + 1);
}

// The text of the row `back` rows above the cursor's: the screen may have
// scrolled since a row was noted.
std::wstring row_above(SHORT back) {
    return row_text(static_cast<SHORT>(cursor().Y - back));
}

// As on a Linux terminal: "> " for a command, nothing for an answer, the
// hint to leave for the last wait.
TEST_F(ConsoleModeTest, EachKindOfReadHasItsPrompt) {
    WindowsConsole console;
    const std::vector<std::pair<Reading, std::wstring>> cases{
        {Reading::command, L"> look"},
        {Reading::answer, L"look"},
        {Reading::leaving, L"(Press Enter to leave) look"},
    };
    for (const auto& [reading, shown] : cases) {
        type(L"look\r");
        EXPECT_EQ(console.read_line(reading), "look");
        EXPECT_EQ(row_above(1), shown);
    }
}

// Prose breaks at the last blank that fits the window, as wide as the
// console says; a picture is drawn as it stands, and the console itself
// breaks it at the edge.
TEST_F(ConsoleModeTest, ProseIsWrappedAtBlanksAndPicturesAreNot) {
    const SHORT width = window_width();
    std::wstring fits;  // as many words as one row holds
    while (fits.size() + 12 <= static_cast<std::size_t>(width))
        fits += fits.empty() ? L"abcdefghijk" : L" abcdefghijk";
    const std::wstring line = fits + L" abcdefghijk abcdefghijk";
    // The console's own break would fall inside a word.
    ASSERT_NE(line[static_cast<std::size_t>(width)], L' ');
    const std::string utf8 = utf16_to_utf8(line).value();
    WindowsConsole console;
    console.print(utf8);
    console.print_drawn(utf8);
    type(L"\r");
    console.read_line(Reading::answer);
    // Above the empty row of the Enter: the picture's two rows, the prose's.
    EXPECT_EQ(row_above(5), fits);
    EXPECT_EQ(row_above(4), L"abcdefghijk abcdefghijk");
    EXPECT_EQ(row_above(3), line.substr(0, static_cast<std::size_t>(width)));
}

// Text from outside (a typed line echoed, a replayed transcript) cannot
// send the console an escape sequence or a bell, nor a byte outside UTF-8:
// one '?' for each.
TEST_F(ConsoleModeTest, ControlCharactersInProseShowAsQuestionMarks) {
    WindowsConsole console;
    console.print(
        "echo \x1b[2J\x07 \xc2\x9b \x9b"
        "2J\xff\xc3\xa9 end");
    console.print_drawn("drawn \x9b\xe2\x82 \xc3\xa9");
    type(L"\r");
    console.read_line(Reading::answer);
    EXPECT_EQ(row_above(3), L"echo ?[2J? ? ?2J?\u00e9 end");
    EXPECT_EQ(row_above(2), L"drawn ??? \u00e9");
}

// For a screen reader, as on a Linux terminal: a picture is its one line,
// prose is left for the console to break at its edge, a clear writes
// nothing, and text from outside still cannot act on the console.
TEST_F(ConsoleModeTest, ForAScreenReaderNothingIsDrawnClearedOrWrapped) {
    const SHORT width = window_width();
    std::wstring fits;
    while (fits.size() + 12 <= static_cast<std::size_t>(width))
        fits += fits.empty() ? L"abcdefghijk" : L" abcdefghijk";
    const std::wstring line = fits + L" abcdefghijk abcdefghijk";
    ASSERT_NE(line[static_cast<std::size_t>(width)], L' ');
    WindowsConsole console;
    ScreenReaderConsole reader(console);
    reader.print(utf16_to_utf8(line).value());
    reader.print("echo \x1b[2J\x07 end");
    reader.clear();
    reader.show_picture(pictures::crash);
    type(L"\r");
    console.read_line(Reading::answer);
    const std::wstring picture = utf8_to_utf16_lenient(described(pictures::crash));
    // Above the empty row of the Enter: the picture, the echo, then the
    // prose in two rows, broken by the console inside a word.
    EXPECT_EQ(row_above(2), picture);
    EXPECT_EQ(row_above(3), L"echo ?[2J? end");
    EXPECT_EQ(row_above(5), line.substr(0, static_cast<std::size_t>(width)));
    EXPECT_EQ(row_above(4), line.substr(static_cast<std::size_t>(width)));
}

BOOL WINAPI swallow(DWORD) {
    return TRUE;  // the test goes on
}

// Ctrl-C ends the process without unwinding: the console's handler puts the
// code page and the modes back first. Wine runs the handlers for a Ctrl-C
// as Windows does, but generates no Ctrl-Break (ERROR_INVALID_HANDLE) and
// no closing of the window, which take the same handler; nor does it show
// what a Ctrl-C typed at the keyboard does to a read in progress.
TEST_F(ConsoleModeTest, CtrlCPutsTheConsoleBack) {
    ASSERT_TRUE(SetConsoleCtrlHandler(nullptr, FALSE));
    // Called after the console's own, as handlers run last added first.
    ASSERT_TRUE(SetConsoleCtrlHandler(swallow, TRUE));
    SetConsoleOutputCP(437);
    DWORD input_mode = 0;
    GetConsoleMode(input(), &input_mode);
    SetConsoleMode(input(), input_mode & ~static_cast<DWORD>(ENABLE_ECHO_INPUT));
    {
        WindowsConsole console;
        ASSERT_EQ(GetConsoleOutputCP(), static_cast<UINT>(CP_UTF8));
        ASSERT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0));
        // The handlers run on a thread of their own.
        for (int i = 0; i < 100 && GetConsoleOutputCP() != 437; ++i) Sleep(20);
        EXPECT_EQ(GetConsoleOutputCP(), 437u);
        DWORD mode = 0;
        GetConsoleMode(input(), &mode);
        EXPECT_EQ(mode & ENABLE_ECHO_INPUT, 0u);
    }
    SetConsoleMode(input(), input_mode);
    SetConsoleCtrlHandler(swallow, FALSE);
}

}  // namespace
}  // namespace thornwallowtrail
