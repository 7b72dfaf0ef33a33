#pragma once

#include <algorithm>
#include <cstddef>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/lines.h"
#include "support/walkthrough.h"

namespace thornwallowtrail::test {

// A line typed with Enter and what the game must show after it; where
// `shown` is empty, the line leads back to the command prompt. In `shown`,
// {key} stands for what takes a move back on the front end.
struct TypedStep {
    std::string line;
    std::string shown;
};

// One block of tests/support/take_back_scenarios.txt: A (`before`), X
// (`taken`, then `partial` typed without Enter), the take-back, which shows
// `took_back`, then B (`after`).
struct TakeBackScenario {
    std::string name;
    Lines before;
    std::vector<TypedStep> taken;
    std::string partial;
    std::string took_back;
    std::vector<TypedStep> after;
};

namespace take_back_detail {

// A line's words: a bare word, or a quoted string (`quoted`).
struct Token {
    std::string text;
    bool quoted;
};

inline std::vector<Token> tokens(const std::string& line, int number) {
    std::vector<Token> out;
    std::size_t at = 0;
    while (at < line.size()) {
        if (line[at] == ' ') {
            ++at;
        } else if (line[at] == '"') {
            std::string text;
            for (++at;; ++at) {
                if (at >= line.size())
                    throw std::runtime_error("line " + std::to_string(number) +
                                             ": no closing quote");
                if (line[at] == '"')
                    break;
                if (line[at] == '\\') {
                    if (at + 1 >= line.size() || (line[at + 1] != '"' && line[at + 1] != '\\'))
                        throw std::runtime_error("line " + std::to_string(number) +
                                                 ": only \\\" and \\\\ are escapes");
                    ++at;
                }
                text += line[at];
            }
            ++at;
            out.push_back({text, true});
        } else {
            const std::size_t end = std::min(line.find_first_of(" \"", at), line.size());
            out.push_back({line.substr(at, end - at), false});
            at = end;
        }
    }
    return out;
}

}  // namespace take_back_detail

// The walkthrough's lines before the first place where it types `marker`.
inline Lines walkthrough_up_to(const Lines& marker) {
    const Lines all = concat({to_the_plane, to_the_cave, through_the_maze, to_the_cliff});
    const auto at = std::search(all.begin(), all.end(), marker.begin(), marker.end());
    if (marker.empty() || at == all.end())
        throw std::runtime_error("the walkthrough never types the lines given");
    return {all.begin(), at};
}

// The scenarios of the file's text; a fault in it throws, naming the line.
inline std::vector<TakeBackScenario> read_take_back_scenarios(const std::string& text) {
    using take_back_detail::Token;
    std::vector<TakeBackScenario> scenarios;
    bool taken_back = false;
    std::istringstream in(text);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        const auto fail = [&](const std::string& why) {
            throw std::runtime_error("line " + std::to_string(number) + ": " + why);
        };
        if (line.empty() || line[0] == '#')
            continue;
        const std::vector<Token> words = take_back_detail::tokens(line, number);
        const auto is = [&](std::size_t i, const char* word) {
            return i < words.size() && !words[i].quoted && words[i].text == word;
        };
        const auto quoted = [&](std::size_t i) { return i < words.size() && words[i].quoted; };
        if (is(0, "scenario") && quoted(1) && words.size() == 2) {
            if (!scenarios.empty() && scenarios.back().after.empty())
                fail("the scenario before has no lines after its take-back");
            scenarios.push_back({words[1].text, {}, {}, {}, {}, {}});
            taken_back = false;
            continue;
        }
        if (scenarios.empty())
            fail("no scenario named yet");
        TakeBackScenario& scenario = scenarios.back();
        if (is(0, "before") && is(1, "the") && is(2, "walkthrough") && is(3, "up") && is(4, "to") &&
            quoted(5)) {
            Lines marker;
            for (std::size_t i = 5; i < words.size(); ++i) {
                if (!quoted(i))
                    fail("a walkthrough's line is quoted");
                marker.push_back(words[i].text);
            }
            try {
                scenario.before = walkthrough_up_to(marker);
            } catch (const std::runtime_error& error) {
                fail(error.what());
            }
        } else if (is(0, "type") && quoted(1) &&
                   (words.size() == 2 || (words.size() == 4 && is(2, "shows") && quoted(3)))) {
            const TypedStep step{words[1].text, words.size() == 4 ? words[3].text : ""};
            (taken_back ? scenario.after : scenario.taken).push_back(step);
        } else if (is(0, "back") && quoted(1) && is(2, "shows") && quoted(3) && words.size() == 4) {
            if (taken_back)
                fail("one take-back a scenario");
            if (scenario.taken.empty())
                fail("nothing typed to take back");
            scenario.partial = words[1].text;
            scenario.took_back = words[3].text;
            taken_back = true;
        } else {
            fail("not a scenario's line: " + line);
        }
    }
    if (scenarios.empty())
        throw std::runtime_error("no scenario");
    if (scenarios.back().after.empty())
        throw std::runtime_error("the last scenario has no lines after its take-back");
    // The harnesses compare from where B's first line was typed last.
    for (const TakeBackScenario& scenario : scenarios) {
        const std::string& first = scenario.after.front().line;
        if (std::count_if(scenario.after.begin(), scenario.after.end(),
                          [&](const TypedStep& step) { return step.line == first; }) > 1)
            throw std::runtime_error(scenario.name + ": B types its first line again");
    }
    return scenarios;
}

// `text` with each {key} replaced by `key`.
inline std::string with_key(std::string text, const std::string& key) {
    for (std::size_t at = text.find("{key}"); at != std::string::npos;
         at = text.find("{key}", at + key.size()))
        text.replace(at, 5, key);
    return text;
}

}  // namespace thornwallowtrail::test
