#include "saves/saved_game_format.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <variant>

namespace thornwallowtrail {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

struct CodePoint {
    char32_t value;
    std::size_t length;
};

bool continuation(unsigned char byte, unsigned char low = 0x80, unsigned char high = 0xBF) {
    return byte >= low && byte <= high;
}

// The well-formed UTF-8 sequence starting at `at`, or nothing: no overlong
// forms, no surrogates, nothing beyond U+10FFFF.
std::optional<CodePoint> decode(std::string_view text, std::size_t at) {
    auto byte = [&](std::size_t k) -> unsigned char {
        return at + k < text.size() ? static_cast<unsigned char>(text[at + k]) : 0;
    };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return CodePoint{lead, 1};
    if (lead >= 0xC2 && lead <= 0xDF && continuation(byte(1))) {
        return CodePoint{static_cast<char32_t>((lead & 0x1F) << 6 | (byte(1) & 0x3F)), 2};
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
        const unsigned char high = lead == 0xED ? 0x9F : 0xBF;
        if (continuation(byte(1), low, high) && continuation(byte(2))) {
            return CodePoint{static_cast<char32_t>((lead & 0x0F) << 12 | (byte(1) & 0x3F) << 6 |
                                                   (byte(2) & 0x3F)),
                             3};
        }
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        const unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
        const unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
        if (continuation(byte(1), low, high) && continuation(byte(2)) && continuation(byte(3))) {
            return CodePoint{static_cast<char32_t>((lead & 0x07) << 18 | (byte(1) & 0x3F) << 12 |
                                                   (byte(2) & 0x3F) << 6 | (byte(3) & 0x3F)),
                             4};
        }
    }
    return std::nullopt;
}

void append_unit(std::string& out, char32_t unit) {
    constexpr char digits[] = "0123456789abcdef";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out += digits[(unit >> shift) & 0xF];
}

void append_code_point(std::string& out, char32_t c) {
    switch (c) {
        case '"':
            out += "\\\"";
            return;
        case '\\':
            out += "\\\\";
            return;
        case '\n':
            out += "\\n";
            return;
        case '\r':
            out += "\\r";
            return;
        case '\t':
            out += "\\t";
            return;
        case '\b':
            out += "\\b";
            return;
        case '\f':
            out += "\\f";
            return;
        default:
            break;
    }
    if (c >= 0x20 && c <= 0x7E) {
        out += static_cast<char>(c);
    } else if (c > 0xFFFF) {
        const char32_t offset = c - 0x10000;
        append_unit(out, 0xD800 + (offset >> 10));
        append_unit(out, 0xDC00 + (offset & 0x3FF));
    } else {
        append_unit(out, c);
    }
}

template <class Value, class WriteValue>
void append_object(std::string& out, const OrderedMap<Value>& map, WriteValue write_value) {
    out += '{';
    bool first = true;
    for (const auto& [key, value] : map) {
        if (!first)
            out += ", ";
        first = false;
        out += json_string(key);
        out += ": ";
        write_value(out, value);
    }
    out += '}';
}

void append_bool(std::string& out, bool value) {
    out += value ? "true" : "false";
}

void append_flag(std::string& out, const FlagValue& value) {
    if (const bool* truth = std::get_if<bool>(&value)) {
        append_bool(out, *truth);
    } else {
        out += std::to_string(std::get<std::int64_t>(value));
    }
}

void append_value(std::string& out, const nlohmann::ordered_json& value) {
    if (value.is_string()) {
        out += json_string(value.get_ref<const std::string&>());
    } else if (value.is_object()) {
        out += '{';
        bool first = true;
        for (const auto& [key, member] : value.items()) {
            if (!first)
                out += ", ";
            first = false;
            out += json_string(key);
            out += ": ";
            append_value(out, member);
        }
        out += '}';
    } else if (value.is_array()) {
        out += '[';
        bool first = true;
        for (const auto& element : value) {
            if (!first)
                out += ", ";
            first = false;
            append_value(out, element);
        }
        out += ']';
    } else {
        // Numbers, true, false and null: the library's own text.
        out += value.dump();
    }
}

void append_member(std::string& out, const GameState& state, const std::string& key) {
    if (key == "score") {
        out += std::to_string(state.score);
    } else if (key == "score_elements") {
        append_object(out, state.score_elements, append_bool);
    } else if (key == "life") {
        out += std::to_string(state.life);
    } else if (key == "items") {
        append_object(out, state.items, append_bool);
    } else if (key == "game_status") {
        append_object(out, state.game_status, append_flag);
    } else if (key == "current_class" && state.current_class) {
        out += json_string(*state.current_class);
    } else if (const std::string* text = state.unknown_members.find(key)) {
        out += *text;
    } else {
        // Better no file than one that loses a member.
        throw std::logic_error("the record has no value for '" + key + "'");
    }
}

}  // namespace

std::string json_string(std::string_view utf8) {
    std::string out = "\"";
    for (std::size_t at = 0; at < utf8.size();) {
        if (std::optional<CodePoint> c = decode(utf8, at)) {
            append_code_point(out, c->value);
            at += c->length;
        } else {
            append_code_point(out, kReplacement);
            ++at;
        }
    }
    out += '"';
    return out;
}

std::string saved_form_of(const nlohmann::ordered_json& value) {
    std::string out;
    append_value(out, value);
    return out;
}

std::string saved_game_text(const GameState& state) {
    std::string out = "{";
    bool first = true;
    for (const std::string& key : state.member_order) {
        if (!first)
            out += ", ";
        first = false;
        out += json_string(key);
        out += ": ";
        append_member(out, state, key);
    }
    out += '}';
    return out;
}

}  // namespace thornwallowtrail
