#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace thornwallowtrail {

// Windows names files and talks to its console in UTF-16, while the game's
// text and every name it stores are UTF-8. Both ways are strict: a byte
// sequence or a lone surrogate that has no counterpart is refused, never
// replaced, so one name always stands for one file.
std::optional<std::wstring> utf8_to_utf16(std::string_view text);
std::optional<std::string> utf16_to_utf8(std::wstring_view text);

// For text shown or typed rather than named: what has no counterpart
// becomes U+FFFD.
std::wstring utf8_to_utf16_lenient(std::string_view text);
std::string utf16_to_utf8_lenient(std::wstring_view text);

}  // namespace thornwallowtrail
