#include "shell/line_wrap.h"

#include <gtest/gtest.h>

namespace thornwallowtrail::test {
namespace {

int wide_cjk(char32_t c) {
    return c >= 0x4e00 && c <= 0x9fff ? 2 : 1;
}

TEST(LineWrap, BreaksAtTheLastBlankThatFits) {
    struct Case {
        std::string_view line;
        std::size_t width;
        std::string_view wrapped;
    };
    const Case cases[] = {
        {"short", 10, "short"},
        {"exactly ten", 11, "exactly ten"},  // as wide as the row: no break
        {"one two three", 7, "one two\nthree"},
        {"one two three", 8, "one two\nthree"},  // the blank past the edge breaks too
        {"one two three", 6, "one\ntwo\nthree"},
        {"one   two", 5, "one\ntwo"},  // the run of blanks at the break goes
        {"unbreakableword", 5, "unbre\nakabl\neword"},
        {"a verylongword b", 6, "a\nverylo\nngword\nb"},
        {"  indented text", 10, "  indented\ntext"},  // leading blanks are no break
        {"          x", 4, "    \n    \n  x"},        // only blanks: cut at the edge
        {"ends with blanks   ", 8, "ends\nwith\nblanks"},
        {"keeps  inner blanks", 40, "keeps  inner blanks"},
        {"two\nlines here", 5, "two\nlines\nhere"},
        {"anything", 0, "anything"},  // unknown width: as it is
        // Characters, not bytes: é is one column.
        {"caf\xc3\xa9 caf\xc3\xa9", 4, "caf\xc3\xa9\ncaf\xc3\xa9"},
        // A byte that is not UTF-8 is one column and is kept.
        {"ab\xff cd", 3, "ab\xff\ncd"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wrap_line(c.line, c.width), c.wrapped) << c.line << " at " << c.width;
}

TEST(LineWrap, CountsWideCharactersAsTheyShow) {
    // 中文 is four columns.
    EXPECT_EQ(wrap_line("\xe4\xb8\xad\xe6\x96\x87 ab", 5, wide_cjk),
              "\xe4\xb8\xad\xe6\x96\x87\nab");
    EXPECT_EQ(wrap_line("\xe4\xb8\xad\xe6\x96\x87\xe4\xb8\xad", 5, wide_cjk),
              "\xe4\xb8\xad\xe6\x96\x87\n\xe4\xb8\xad");
    // A character wider than the row still moves on.
    EXPECT_EQ(wrap_line("\xe4\xb8\xad\xe4\xb8\xad", 1, wide_cjk), "\xe4\xb8\xad\n\xe4\xb8\xad");
}

}  // namespace
}  // namespace thornwallowtrail::test
