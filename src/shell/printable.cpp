#include "shell/printable.h"

#include "shell/utf8.h"

namespace thornwallowtrail {

namespace {

bool is_c0_or_delete(unsigned char byte) {
    return byte < 0x20 || byte == 0x7f;
}

// A C1 control, as a byte of a terminal of single bytes or as a code point.
bool is_c1(char32_t c) {
    return c >= 0x80 && c <= 0x9f;
}

struct Rules {
    bool keep_tab;
    TerminalBytes bytes;
    bool only_utf8;  // each byte outside well-formed UTF-8 shown as '?'
};

std::string shown(std::string_view text, Rules rules) {
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        std::size_t size = 1;
        char32_t c = byte;  // U+FFFD for a byte outside UTF-8
        if (rules.bytes == TerminalBytes::utf8)
            size = decode_utf8(text.substr(i), c);
        const bool stray = c == 0xfffd && size == 1;
        if (byte == '\t' && rules.keep_tab) {
            shown.push_back('\t');
        } else if (is_c0_or_delete(byte) || is_c1(c) || (stray && rules.only_utf8)) {
            shown.push_back('?');
        } else {
            shown.append(text.substr(i, size));
        }
        i += size;
    }
    return shown;
}

}  // namespace

std::string printable(std::string_view text) {
    return shown(text, {.keep_tab = false, .bytes = TerminalBytes::utf8, .only_utf8 = false});
}

std::string shown_on_terminal(std::string_view text, TerminalBytes bytes) {
    return shown(text, {.keep_tab = true, .bytes = bytes, .only_utf8 = true});
}

}  // namespace thornwallowtrail
