#include "shell/command_table.h"

#include <algorithm>

#include "shell/base_scene.h"

namespace thornwallowtrail {

bool contains_key(std::string_view line, std::span<const std::string_view> phrases) {
    return std::any_of(phrases.begin(), phrases.end(), [line](std::string_view phrase) {
        return line.find(phrase) != std::string_view::npos;
    });
}

bool Match::operator()(std::string_view line) const {
    return std::all_of(tests_.begin(), tests_.end(), [line](const Test& test) {
        if (test.kind == Kind::contains_any_of)
            return contains_key(line, test.phrases);
        return std::find(test.phrases.begin(), test.phrases.end(), line) != test.phrases.end();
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
    m.tests_.push_back({Match::Kind::equals_any_of, phrases});
    return m;
}

Match contains(std::string_view phrase) {
    return contains_any_of({phrase});
}

Match contains_any_of(std::initializer_list<std::string_view> phrases) {
    Match m;
    m.tests_.push_back({Match::Kind::contains_any_of, phrases});
    return m;
}

Match anything() {
    return Match{};
}

}  // namespace thornwallowtrail
