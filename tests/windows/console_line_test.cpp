// The pieces of the console's output and input that need no console: how a
// typed line is gathered and where a write may end.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "windows/windows_console.h"

namespace thornwallowtrail {
namespace {

// The pieces handed out one by one, then empty ones: the end of the input.
class Pieces {
public:
    explicit Pieces(std::vector<std::wstring> pieces) : pieces_(std::move(pieces)) {}
    std::wstring operator()() { return next_ < pieces_.size() ? pieces_[next_++] : L""; }

private:
    std::vector<std::wstring> pieces_;
    std::size_t next_ = 0;
};

// Once a line passes the limit, the piece that ends it still ends it: the
// lines typed after it are read as lines of their own.
TEST(ConsoleLine, ALineOverTheLimitIsCutAndTheNextLinesAreKept) {
    std::vector<std::wstring> pieces(5, std::wstring(4, L'x'));
    pieces.back() += L"\r\n";
    pieces.push_back(L"status\r\n");
    pieces.push_back(L"\x1a\r\n");
    Pieces source(pieces);
    EXPECT_EQ(gather_console_line(std::ref(source), 10), std::wstring(10, L'x'));
    EXPECT_EQ(gather_console_line(std::ref(source), 10), L"status\r\n");
    EXPECT_EQ(gather_console_line(std::ref(source), 10), L"\x1a\r\n");
    EXPECT_EQ(gather_console_line(std::ref(source), 10), L"");
}

TEST(ConsoleLine, PiecesAreJoinedUpToTheLineEndOrTheEndOfInput) {
    Pieces source({L"look ", L"tree\r", L"\n", L"half"});
    EXPECT_EQ(gather_console_line(std::ref(source), 100), L"look tree\r\n");
    EXPECT_EQ(gather_console_line(std::ref(source), 100), L"half");
}

// A console write takes at most 8,192 UTF-16 units. Wine's console joins
// the halves of a pair written apart again, so this is shown here rather
// than on a console.
TEST(ConsoleWrite, NeverEndsBetweenTheHalvesOfASurrogatePair) {
    const std::wstring text = L"ab\U0001F392c";  // a, b, high, low, c
    EXPECT_EQ(whole_characters(text, 2), 2u);
    EXPECT_EQ(whole_characters(text, 3), 2u);
    EXPECT_EQ(whole_characters(text, 4), 4u);
    EXPECT_EQ(whole_characters(text, 9), 5u);
}

}  // namespace
}  // namespace thornwallowtrail
