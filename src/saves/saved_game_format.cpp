#include "saves/saved_game_format.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <variant>

#include "saves/record_members.h"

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

// What ends a number, true, false or null.
bool ends_scalar(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ',' || c == ']' || c == '}';
}

// Reads JSON text that the parser has accepted, piece by piece, so that each
// number keeps the text it was written with: the library would turn
// 123456789012345678901234567890 into 1.2345678901234568e+29.
class JsonText {
public:
    explicit JsonText(std::string_view text) : text_(text) {}

    // The value at the reading position in the saved form, read past.
    void append_value(std::string& out) {
        skip_blanks();
        if (peek() == '"') {
            out += json_string(string());
        } else if (peek() == '{') {
            append_container(out, '}', [&] {
                out += json_string(string());
                skip_blanks();
                ++at_;  // the colon
                out += ": ";
                append_value(out);
            });
        } else if (peek() == '[') {
            append_container(out, ']', [&] { append_value(out); });
        } else {
            // A number, true, false or null: as it was written.
            out += scalar();
        }
    }

    // The members of the object at the reading position: each name and the
    // text of its value, in the text's order. `count`, where known, is how
    // many there are.
    std::vector<std::pair<std::string, std::string_view>> members(
        std::optional<std::size_t> count) {
        std::vector<std::pair<std::string, std::string_view>> found;
        // The parser passes over a byte-order mark at the start.
        if (text_.substr(at_).starts_with("\xEF\xBB\xBF"))
            at_ += 3;
        skip_blanks();
        ++at_;  // {
        // Counted first: a record may hold a hundred thousand members, whose
        // list grown by doubling would take twice its room and copy itself
        // again and again.
        found.reserve(count ? *count : JsonText(text_.substr(at_)).count_members());
        for (skip_blanks(); peek() == '"'; skip_blanks()) {
            std::string name = string();
            skip_blanks();
            ++at_;  // the colon
            skip_blanks();
            const std::size_t start = at_;
            skip_value();
            found.emplace_back(std::move(name), text_.substr(start, at_ - start));
            skip_blanks();
            if (peek() == ',')
                ++at_;
        }
        return found;
    }

private:
    // How many members follow, from inside an object's opening brace.
    std::size_t count_members() {
        std::size_t count = 0;
        for (skip_blanks(); peek() == '"'; skip_blanks(), ++count) {
            skip_string();
            skip_blanks();
            ++at_;  // the colon
            skip_value();
            skip_blanks();
            if (peek() == ',')
                ++at_;
        }
        return count;
    }

    char peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }

    // Called between every two tokens, most often to find no blank at all.
    void skip_blanks() {
        while (at_ < text_.size() && is_blank(text_[at_])) ++at_;
    }

    static bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

    template <class AppendElement>
    void append_container(std::string& out, char close, AppendElement append_element) {
        out += peek();
        ++at_;
        bool first = true;
        for (skip_blanks(); at_ < text_.size() && peek() != close; skip_blanks()) {
            if (peek() == ',') {
                ++at_;
                skip_blanks();
            }
            if (!first)
                out += ", ";
            first = false;
            append_element();
        }
        ++at_;
        out += close;
    }

    // A string token, decoded by the library as it decoded it when parsing.
    // One without an escape is its bytes: the parser accepted them as they
    // are, and asking it again for each of many names costs far more.
    std::string string() {
        const std::size_t start = at_;
        skip_string();
        const std::string_view token = text_.substr(start, at_ - start);
        const std::string_view inside = token.substr(1, token.size() - 2);
        if (inside.find('\\') == std::string_view::npos)
            return std::string(inside);
        return nlohmann::json::parse(token).get<std::string>();
    }

    // From a string's opening quote past its closing one.
    void skip_string() {
        std::size_t end = at_ + 1;
        while (end < text_.size() && text_[end] != '"') end += text_[end] == '\\' ? 2 : 1;
        at_ = std::min(end + 1, text_.size());
    }

    // Past the value at the reading position, building nothing.
    void skip_value() {
        skip_blanks();
        if (peek() == '"') {
            skip_string();
            return;
        }
        if (peek() != '{' && peek() != '[') {
            scalar();
            return;
        }
        int open = 0;
        do {
            if (peek() == '"') {
                skip_string();
                continue;
            }
            if (peek() == '{' || peek() == '[') {
                ++open;
            } else if (peek() == '}' || peek() == ']') {
                --open;
            }
            ++at_;
        } while (open > 0 && at_ < text_.size());
    }

    // A loop, not find_first_of, which searches its set once for each byte.
    std::string_view scalar() {
        std::size_t end = at_;
        while (end < text_.size() && !ends_scalar(text_[end])) ++end;
        const std::string_view token = text_.substr(at_, end - at_);
        at_ = end;
        return token;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

void append_member(std::string& out, const GameState& state, const std::string& key) {
    if (const RecordMember* known = record_member(key)) {
        if (known->write(out, state))
            return;
    } else if (const std::string* text = state.unknown_members.find(key)) {
        out += *text;
        return;
    }
    // Better no file than one that loses a member.
    throw std::logic_error("the record has no value for '" + key + "'");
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

std::string saved_form_of(std::string_view json) {
    // A number, true, false or null with nothing around it is its own saved
    // form: what most unknown members hold, a hundred thousand of them in
    // the largest records.
    if (!json.empty() && json.front() != '"' && json.front() != '{' && json.front() != '[' &&
        std::none_of(json.begin(), json.end(), ends_scalar))
        return std::string(json);
    std::string out;
    JsonText(json).append_value(out);
    return out;
}

std::vector<std::pair<std::string, std::string_view>> object_members(
    std::string_view json, std::optional<std::size_t> count) {
    return JsonText(json).members(count);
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
