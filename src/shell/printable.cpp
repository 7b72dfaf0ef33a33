#include "shell/printable.h"

namespace thornwallowtrail {

namespace {

bool is_c0_or_delete(unsigned char byte) {
    return byte < 0x20 || byte == 0x7f;
}

// A C1 control as one byte, or the second byte of one after its UTF-8 lead
// byte 0xC2.
bool is_c1(unsigned char byte) {
    return byte >= 0x80 && byte <= 0x9f;
}

std::string shown(std::string_view text, bool keep_tab, TerminalBytes bytes) {
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '\t' && keep_tab) {
            shown.push_back('\t');
        } else if (is_c0_or_delete(byte) || (bytes == TerminalBytes::single && is_c1(byte))) {
            shown.push_back('?');
        } else if (bytes == TerminalBytes::utf8 && byte == 0xc2 && i + 1 < text.size() &&
                   is_c1(static_cast<unsigned char>(text[i + 1]))) {
            shown.push_back('?');
            ++i;
        } else {
            shown.push_back(text[i]);
        }
    }
    return shown;
}

}  // namespace

std::string printable(std::string_view text) {
    return shown(text, false, TerminalBytes::utf8);
}

std::string shown_on_terminal(std::string_view text, TerminalBytes bytes) {
    return shown(text, true, bytes);
}

}  // namespace thornwallowtrail
