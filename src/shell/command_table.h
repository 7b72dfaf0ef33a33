#pragma once

#include <initializer_list>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "shell/phrase_set.h"
#include "shell/task.h"

namespace thornwallowtrail {

// A line test, in the ways every scene table is written: equals (the whole
// line, exactly), contains (a substring), contains any of (any phrase a
// substring), starts with. Tests joined with && must all hold.
class Match {
public:
    bool operator()(std::string_view line) const;
    friend Match operator&&(Match a, const Match& b);
    // Every phrase the tests look for.
    std::vector<std::string_view> phrases() const;

    friend Match equals(std::string_view phrase);
    friend Match equals_any_of(std::initializer_list<std::string_view> phrases);
    friend Match contains(std::string_view phrase);
    friend Match contains_any_of(std::initializer_list<std::string_view> phrases);
    friend Match starts_with(std::string_view phrase);
    friend Match anything();

private:
    enum class Kind { equals_any_of, contains_any_of, starts_with };
    struct Test {
        Kind kind;
        PhraseSet phrases;
    };
    std::vector<Test> tests_;  // all must hold; none: matches every line
};

Match equals(std::string_view phrase);
Match equals_any_of(std::initializer_list<std::string_view> phrases);
Match contains(std::string_view phrase);
Match contains_any_of(std::initializer_list<std::string_view> phrases);
Match starts_with(std::string_view phrase);
Match anything();

class BaseScene;

// What a command gives back: a newly built scene to move to, or nothing when
// the player stays in the scene that handled it.
using NextScene = std::unique_ptr<BaseScene>;
inline NextScene stays() {
    return nullptr;
}

// A row effect that prints one line and leaves the player where they are.
struct Says {
    std::string_view text;
};
constexpr Says says(std::string_view text) {
    return Says{text};
}

// One row of a scene's command table: a line test, an optional condition on
// the game, and what happens: at once, or as a dialogue that waits for the
// player (a question, an Enter) before it has its outcome. A row whose test
// or condition fails lets the line go on down the table.
template <class Scene>
struct Row {
    using Condition = bool (*)(const Scene&);
    using Effect = NextScene (*)(Scene&);
    using Dialogue = Task<NextScene> (*)(Scene&);

    Row(Match m, Effect e) : match(std::move(m)), effect(e) {}
    Row(Match m, Condition c, Effect e) : match(std::move(m)), when(c), effect(e) {}
    Row(Match m, Dialogue d) : match(std::move(m)), dialogue(d) {}
    Row(Match m, Condition c, Dialogue d) : match(std::move(m)), when(c), dialogue(d) {}
    Row(Match m, Says s) : match(std::move(m)), message(s.text) {}
    Row(Match m, Condition c, Says s) : match(std::move(m)), when(c), message(s.text) {}

    Match match;
    Condition when = nullptr;
    Effect effect = nullptr;  // when neither is set, the row prints its message
    Dialogue dialogue = nullptr;
    std::string_view message;
};

// Runs the first row that fits the line; the player stays if none does. Done
// at once but for a dialogue, which holds the scene until it ends.
template <class Scene>
Task<NextScene> first_match(Scene& scene, std::span<const Row<Scene>> rows, std::string_view line) {
    for (const Row<Scene>& row : rows) {
        if (!row.match(line) || (row.when != nullptr && !row.when(scene)))
            continue;
        if (row.dialogue != nullptr)
            return row.dialogue(scene);
        if (row.effect != nullptr)
            return Task<NextScene>::ready(row.effect(scene));
        scene.say(row.message);
        return Task<NextScene>::ready(stays());
    }
    return Task<NextScene>::ready(stays());
}

}  // namespace thornwallowtrail
