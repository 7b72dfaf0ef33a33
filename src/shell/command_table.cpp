/*
 * Builds and evaluates the line tests of scene command tables. Each factory but anything() makes a
 * Match holding one test, operator&& joins their lists, and calling the Match checks a line
 * against the whole list.
 */
#include "shell/command_table.h"

#include <algorithm>

#include "shell/base_scene.h"

namespace thornwallowtrail {

bool Match::operator()(std::string_view line) const {
    // all_of is true for an empty list, which is how anything() matches every line.
    return std::all_of(tests_.begin(), tests_.end(), [line](const Test& test) {
        switch (test.kind) {
            case Kind::contains_any_of:
                return test.phrases.occurs_in(line);
            case Kind::starts_with:
                return test.phrases.starts(line);
            case Kind::equals_any_of:
                break;
        }
        return test.phrases.is(line);
    });
}

std::vector<std::string_view> Match::phrases() const {
    std::vector<std::string_view> all;
    for (const Test& test : tests_) {
        for (std::string_view phrase : test.phrases.phrases()) all.push_back(phrase);
    }
    return all;
}

// The left side is taken by value, so joining leaves both operands' originals unchanged.
Match operator&&(Match a, const Match& b) {
    a.tests_.insert(a.tests_.end(), b.tests_.begin(), b.tests_.end());
    return a;
}

Match equals(std::string_view phrase) {
    return equals_any_of({phrase});
}

// Phrases within one test are alternatives, while joined tests must all hold: equals_any_of({"up",
// "climb"}) accepts either line.
Match equals_any_of(std::initializer_list<std::string_view> phrases) {
    Match m;
    m.tests_.push_back({Match::Kind::equals_any_of, PhraseSet(phrases)});
    return m;
}

Match contains(std::string_view phrase) {
    return contains_any_of({phrase});
}

Match contains_any_of(std::initializer_list<std::string_view> phrases) {
    Match m;
    m.tests_.push_back({Match::Kind::contains_any_of, PhraseSet(phrases)});
    return m;
}

Match starts_with(std::string_view phrase) {
    Match m;
    m.tests_.push_back({Match::Kind::starts_with, PhraseSet({phrase})});
    return m;
}

Match anything() {
    return Match{};
}

}  // namespace thornwallowtrail
