/*
 * Tests a line against a fixed set of phrases, looking only at those that share a first byte with
 * the text at hand. The constructor lays the phrases out in one vector by first byte and records
 * where each group starts; the queries then read one group for each position they test. The empty
 * phrase has no first byte, so a flag stands for it. Phrases are held as views, so their text must
 * outlive the set.
 */
#include "shell/phrase_set.h"

#include <algorithm>

namespace thornwallowtrail {

namespace {

unsigned char first_byte(std::string_view phrase) {
    return static_cast<unsigned char>(phrase.front());
}

}  // namespace

// Grouped by a counting sort on the first byte, which keeps the given order
// within a group and, unlike std::stable_sort, adds no merge sort to the
// page's module.
PhraseSet::PhraseSet(std::span<const std::string_view> phrases) {
    // Counts go one slot up, so that the running sum turns them into starts: for "go", "up",
    // "get", next['g'] becomes 0, next['u'] 2 and next[256] 3.
    std::array<std::size_t, 257> next{};  // then where each group's next phrase goes
    for (std::string_view phrase : phrases) {
        if (phrase.empty())
            has_empty_ = true;
        else
            ++next[first_byte(phrase) + 1];
    }
    for (std::size_t byte = 0; byte < 256; ++byte) next[byte + 1] += next[byte];
    // Copied before the phrases are placed, as placing them advances `next`. The starts are 16
    // bits wide, which limits a set to 65535 phrases.
    for (std::size_t byte = 0; byte < 257; ++byte)
        start_[byte] = static_cast<std::uint16_t>(next[byte]);
    phrases_.resize(next[256]);
    for (std::string_view phrase : phrases) {
        if (!phrase.empty())
            phrases_[next[first_byte(phrase)]++] = phrase;
    }
}

bool PhraseSet::occurs_in(std::string_view line) const {
    if (has_empty_)
        return true;
    for (std::size_t at = 0; at < line.size(); ++at) {
        const auto byte = static_cast<unsigned char>(line[at]);
        for (std::size_t i = start_[byte]; i < start_[byte + 1]; ++i) {
            if (line.substr(at).starts_with(phrases_[i]))
                return true;
        }
    }
    return false;
}

bool PhraseSet::is(std::string_view line) const {
    if (line.empty())
        return has_empty_;
    const auto byte = static_cast<unsigned char>(line.front());
    return std::find(phrases_.begin() + start_[byte], phrases_.begin() + start_[byte + 1], line) !=
           phrases_.begin() + start_[byte + 1];
}

bool PhraseSet::starts(std::string_view line) const {
    if (has_empty_)
        return true;
    // front() may not be called on an empty line.
    if (line.empty())
        return false;
    const auto byte = static_cast<unsigned char>(line.front());
    return std::any_of(phrases_.begin() + start_[byte], phrases_.begin() + start_[byte + 1],
                       [line](std::string_view phrase) { return line.starts_with(phrase); });
}

std::vector<std::string_view> PhraseSet::phrases() const {
    std::vector<std::string_view> all = phrases_;
    if (has_empty_)
        all.emplace_back();
    return all;
}

}  // namespace thornwallowtrail
