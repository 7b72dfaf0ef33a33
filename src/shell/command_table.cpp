#include "shell/command_table.h"

#include <algorithm>

#include "shell/base_scene.h"

namespace thornwallowtrail {

bool Match::operator()(std::string_view line) const {
    return std::all_of(tests_.begin(), tests_.end(), [line](const Test& test) {
        return test.kind == Kind::contains_any_of ? test.phrases.occurs_in(line)
                                                  : test.phrases.is(line);
    });
}

Match operator&&(Match a, const Match& b) {
    a.tests_.insert(a.tests_.end(), b.tests_.begin(), b.tests_.end());
    return a;
}

Match equals(std::string_view phrase) {
    return equals_any_of({phrase});
}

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

Match anything() {
    return Match{};
}

}  // namespace thornwallowtrail
