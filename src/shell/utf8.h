#pragma once

#include <cstddef>
#include <string_view>

// Outside the game's namespace, as the containers are: these never wait for
// the page, so the browser's module does not instrument them for ASYNCIFY
// (src/browser/asyncify_only.txt).
namespace plain_text {

// The length of the well-formed UTF-8 sequence at the start of `bytes` (not
// empty) and its code point; or a length of 1 and U+FFFD when the bytes there
// are not one: a stray byte, a sequence cut short, an overlong form, a
// surrogate or anything beyond U+10FFFF.
std::size_t decode_utf8(std::string_view bytes, char32_t& code_point);

}  // namespace plain_text

namespace thornwallowtrail {
using plain_text::decode_utf8;
}  // namespace thornwallowtrail
