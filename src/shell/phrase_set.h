#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

namespace thornwallowtrail {

// Phrases to look for in a command line. Every line is tested against the
// global phrases and a scene's rows, so the phrases are grouped by their
// first byte: a line is scanned once, instead of once per phrase.
class PhraseSet {
public:
    PhraseSet(std::span<const std::string_view> phrases);
    PhraseSet(std::initializer_list<std::string_view> phrases)
        : PhraseSet(std::span<const std::string_view>(phrases.begin(), phrases.size())) {}

    // Some phrase occurs anywhere in the line (case-sensitive).
    bool occurs_in(std::string_view line) const;
    // The whole line is one of the phrases.
    bool is(std::string_view line) const;
    // The line starts with one of the phrases.
    bool starts(std::string_view line) const;
    // The phrases, the empty one included, in no particular order.
    std::vector<std::string_view> phrases() const;

private:
    std::vector<std::string_view> phrases_;  // ordered by first byte
    // The phrases starting with byte b are phrases_[start_[b]] up to start_[b + 1].
    std::array<std::uint16_t, 257> start_{};
    bool has_empty_ = false;  // the empty phrase occurs in every line
};

}  // namespace thornwallowtrail
