/*
 * Decodes one UTF-8 sequence: the lead byte fixes its length and smallest allowed value, and the
 * finished value is checked last.
 */
#include "shell/utf8.h"

namespace thornwallowtrail {

std::size_t decode_utf8(std::string_view bytes, char32_t& code_point) {
    const auto lead = static_cast<unsigned char>(bytes[0]);
    std::size_t size = 0;
    char32_t value = 0;
    char32_t least = 0;
    // Set before any test, so the early returns below report U+FFFD with their length of 1.
    code_point = 0xfffd;
    if (lead < 0x80) {
        code_point = lead;
        return 1;
    } else if (lead >= 0xc2 && lead <= 0xdf) {
        size = 2, value = lead & 0x1f, least = 0x80;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        size = 3, value = lead & 0x0f, least = 0x800;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        size = 4, value = lead & 0x07, least = 0x10000;
    } else {
        return 1;
    }
    if (bytes.size() < size)
        return 1;
    for (std::size_t i = 1; i < size; ++i) {
        const auto next = static_cast<unsigned char>(bytes[i]);
        if ((next & 0xc0) != 0x80)
            return 1;
        // Each byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        value = (value << 6) | (next & 0x3f);
    }
    // E0 80 80 gives 0, below the 0x800 that three bytes need.
    if (value < least || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff))
        return 1;
    code_point = value;
    return size;
}

}  // namespace thornwallowtrail
