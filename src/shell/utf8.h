#pragma once

#include <cstddef>
#include <string_view>

namespace thornwallowtrail {

// The length of the well-formed UTF-8 sequence at the start of `bytes` (not
// empty) and its code point; or a length of 1 and U+FFFD when the bytes there
// are not one: a stray byte, a sequence cut short, an overlong form, a
// surrogate or anything beyond U+10FFFF.
std::size_t decode_utf8(std::string_view bytes, char32_t& code_point);

}  // namespace thornwallowtrail
