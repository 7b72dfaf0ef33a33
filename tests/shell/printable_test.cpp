#include "shell/printable.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/session.h"
#include "surface/jungle.h"

namespace thornwallowtrail::test {
namespace {

using ::testing::Contains;

TEST(Printable, ShowsEachControlCharacterAsOneQuestionMark) {
    struct Case {
        std::string_view text;
        std::string_view shown;
    };
    const Case cases[] = {
        {"plain words", "plain words"},
        {"", ""},
        {std::string_view("\0", 1), "?"},
        {"a\x1b[2Jb", "a?[2Jb"},
        {"line\nend\r", "line?end?"},
        {"tab\there\x1f", "tab?here?"},
        {"del\x7f", "del?"},
        {" ~", " ~"},  // the edges of printable ASCII stay
        // C1 controls in UTF-8 (U+0080, U+009B, U+009F), one mark each.
        {"a\xc2\x80z", "a?z"},
        {"\xc2\x9b"
         "31m",
         "?31m"},
        {"\xc2\x9f", "?"},
        // Neighbours that are not controls stay as they are.
        {"\xc2\xa0\xc3\xa9", "\xc2\xa0\xc3\xa9"},
        {"\xe2\x80\x9b", "\xe2\x80\x9b"},  // a C1-like trailing byte inside another character
        // Bytes that are not UTF-8 stay, a lone 0xC2 included.
        {"a\xff\xfe", "a\xff\xfe"},
        {"end\xc2", "end\xc2"},
        {"\xc2"
         "A",
         "\xc2"
         "A"},
    };
    for (const Case& c : cases) EXPECT_EQ(printable(c.text), c.shown) << c.text;
}

// On a terminal a tab stays; a UTF-8 terminal gets only whole characters,
// and where the terminal reads single bytes, each byte 0x80 to 0x9F is a
// control of its own.
TEST(Printable, OnATerminalControlsAreShownAsTheLocaleReadsThem) {
    struct Case {
        std::string_view text;
        TerminalBytes bytes;
        std::string_view shown;
    };
    const Case cases[] = {
        {"a\tb\x1b]2;t\x07\x7f", TerminalBytes::utf8, "a\tb?]2;t??"},
        {"a\tb\x1b]2;t\x07\x7f", TerminalBytes::single, "a\tb?]2;t??"},
        {"\xc2\x9b"
         "1m\x9b\xc3\xa9",
         TerminalBytes::utf8, "?1m?\xc3\xa9"},
        {"\xc2\x9b"
         "1m\x80\x9f\xa0\xe9",
         TerminalBytes::single, "\xc2?1m??\xa0\xe9"},
        // One mark for each byte outside a well-formed character: cut short,
        // overlong, a surrogate, beyond U+10FFFF, a lead byte that never is.
        {"\xe2\x82 \xc2", TerminalBytes::utf8, "?? ?"},
        {"\xc0\xaf\xe0\x80\xaf", TerminalBytes::utf8, "?????"},
        {"\xed\xa0\x80\xf4\x90\x80\x80\xf8", TerminalBytes::utf8, "????????"},
        // Whole characters of every length stay, U+FFFD itself included.
        {"\xc3\xa9\xe2\x82\xac\xef\xbf\xbd\xf0\x9f\x98\x80", TerminalBytes::utf8,
         "\xc3\xa9\xe2\x82\xac\xef\xbf\xbd\xf0\x9f\x98\x80"},
    };
    for (const Case& c : cases) EXPECT_EQ(shown_on_terminal(c.text, c.bytes), c.shown) << c.text;
}

TEST(Printable, StatusShowsAnItemNameFromARecordWithoutItsControls) {
    Session s;
    s.state->items.set("knife\x1b]0;pwned\x07", true);
    std::unique_ptr<BaseScene> scene = s.make<InTree>();
    scene->same_scene = true;
    s.play(scene, {"status"});
    EXPECT_THAT(s.output(), Contains("knife?]0;pwned?"));
    // The record keeps the name as it was.
    EXPECT_NE(s.state->items.find("knife\x1b]0;pwned\x07"), nullptr);
}

}  // namespace
}  // namespace thornwallowtrail::test
