#include "shell/phrase_set.h"

#include <algorithm>

namespace thornwallowtrail {

namespace {

unsigned char first_byte(std::string_view phrase) {
    return static_cast<unsigned char>(phrase.front());
}

}  // namespace

PhraseSet::PhraseSet(std::span<const std::string_view> phrases) {
    for (std::string_view phrase : phrases) {
        if (phrase.empty()) {
            has_empty_ = true;
        } else {
            phrases_.push_back(phrase);
        }
    }
    std::stable_sort(phrases_.begin(), phrases_.end(), [](std::string_view a, std::string_view b) {
        return first_byte(a) < first_byte(b);
    });
    std::size_t next = 0;
    for (std::size_t byte = 0; byte < 256; ++byte) {
        start_[byte] = static_cast<std::uint16_t>(next);
        while (next < phrases_.size() && first_byte(phrases_[next]) == byte) ++next;
    }
    start_[256] = static_cast<std::uint16_t>(next);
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
