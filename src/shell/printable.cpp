#include "shell/printable.h"

namespace thornwallowtrail {

namespace {

bool is_c0_or_delete(unsigned char byte) {
    return byte < 0x20 || byte == 0x7f;
}

// The second byte of a C1 control after its lead byte 0xC2.
bool is_c1_tail(unsigned char byte) {
    return byte >= 0x80 && byte <= 0x9f;
}

}  // namespace

std::string printable(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (is_c0_or_delete(byte)) {
            shown.push_back('?');
        } else if (byte == 0xc2 && i + 1 < text.size() &&
                   is_c1_tail(static_cast<unsigned char>(text[i + 1]))) {
            shown.push_back('?');
            ++i;
        } else {
            shown.push_back(text[i]);
        }
    }
    return shown;
}

}  // namespace thornwallowtrail
