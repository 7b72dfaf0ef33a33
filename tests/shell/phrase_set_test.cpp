#include "shell/phrase_set.h"

#include <gtest/gtest.h>

namespace thornwallowtrail::test {
namespace {

// The index by first byte must find a phrase wherever it starts, never one
// that is only partly there, and must not confuse phrases sharing a byte.
TEST(PhraseSet, FindsAPhraseAnywhereInTheLine) {
    const PhraseSet set{"take batteries out", "take out batteries", "help", "\xff\x01"};
    struct Case {
        std::string_view line;
        bool occurs;
        bool is;
    };
    const Case cases[] = {
        {"help", true, true},
        {"radio for help", true, false},
        {"hel", false, false},
        {"Help", false, false},
        {"take batteries ou", false, false},
        {"please take out batteries now", true, false},
        {"take out batteries", true, true},
        {"", false, false},
        {"bytes \xff\x01 high", true, false},
        {"\xff", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(set.occurs_in(c.line), c.occurs) << c.line;
        EXPECT_EQ(set.is(c.line), c.is) << c.line;
    }
}

TEST(PhraseSet, TheEmptyPhraseIsInEveryLine) {
    const PhraseSet set{"", "x"};
    EXPECT_TRUE(set.occurs_in(""));
    EXPECT_TRUE(set.is(""));
    EXPECT_FALSE(set.is("y"));
    EXPECT_FALSE(PhraseSet{}.occurs_in("anything"));
}

}  // namespace
}  // namespace thornwallowtrail::test
