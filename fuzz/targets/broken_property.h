#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace thornwallowtrail::fuzz {

// A property of a reader or writer that did not hold. Thrown rather than
// aborting on the spot, so the ordinary tests can name the input at fault
// and go on; escaping the fuzzer's entry it ends the run as a crash.
class BrokenProperty : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// What the reader makes of the text, or nothing when it refuses it. Nothing
// but a refusal (std::runtime_error) with a description may leave a reader.
template <class Reader>
auto read_or_refuse(Reader read, std::string_view text, const char* what)
    -> std::optional<decltype(read(text))> {
    try {
        return read(text);
    } catch (const std::runtime_error& e) {
        if (std::string_view(e.what()).empty())
            throw BrokenProperty(std::string(what) + " was refused without a description");
        return std::nullopt;
    }
}

}  // namespace thornwallowtrail::fuzz
