#include "saves/record_reader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "saves/record_members.h"
#include "saves/saved_game_format.h"

namespace thornwallowtrail {

namespace {

using Json = nlohmann::json;

// The library's message without its prefix, position and echo of the input:
// "... while parsing value - unexpected end of input; expected ..." gives
// "unexpected end of input".
std::string short_reason(const Json::parse_error& e) {
    std::string what = e.what();
    const std::size_t dash = what.find(" - ");
    std::string reason = dash == std::string::npos ? "syntax error" : what.substr(dash + 3);
    return reason.substr(0, reason.find(';'));
}

[[noreturn]] void fail(const std::string& description) {
    throw std::runtime_error(description);
}

std::string member(std::string_view key) {
    return "'" + std::string(key) + "'";
}

// Follows the parser through the text, building nothing: how deep the
// containers nest, and whether the whole is an object. A refusal is thrown
// as the exception the parser made for it.
class JsonCheck {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    bool null() { return value(); }
    bool boolean(bool) { return value(); }
    bool number_integer(number_integer_t) { return value(); }
    bool number_unsigned(number_unsigned_t) { return value(); }
    bool number_float(number_float_t, const string_t&) { return value(); }
    bool string(string_t&) { return value(); }
    bool binary(binary_t&) { return value(); }
    bool start_object(std::size_t) { return open(true); }
    bool key(string_t&) {
        members_ += open_ == 1 ? 1 : 0;
        return true;
    }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(false); }
    bool end_array() { return close(); }
    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& e) {
        throw e;
    }

    bool too_deep() const { return too_deep_; }
    bool object() const { return object_; }
    // Of the outermost object, repeated names and all.
    std::size_t members() const { return members_; }

private:
    bool value() {
        started_ = true;
        return true;
    }
    // The parser still reads on past a container too deep, so that text
    // that is not JSON at all is reported as such.
    bool open(bool object) {
        object_ = started_ ? object_ : object;
        started_ = true;
        too_deep_ = too_deep_ || open_ >= kMaxJsonDepth;
        ++open_;
        return true;
    }
    bool close() {
        --open_;
        return true;
    }

    int open_ = 0;
    bool started_ = false;
    bool object_ = false;
    bool too_deep_ = false;
    std::size_t members_ = 0;
};

// The record in the text of a JSON object that check_json has accepted.
// Members the game does not know keep the index the members were given:
// built again for them alone, it would cost as much as reading them.
GameState record_of(std::string_view text, SceneNames scenes,
                    std::optional<std::size_t> count = std::nullopt) {
    // Each member of the text once, in the place its name first has, with
    // the text of its last value: what the parser keeps of a repeated name.
    OrderedMap<std::string_view> members(object_members(text, count));
    GameState state;
    state.member_order.clear();
    state.member_order.reserve(members.size());
    for (const auto& [key, value_text] : members) {
        state.member_order.push_back(key);
        if (const RecordMember* known = record_member(key))
            known->read(state, value_text, scenes);
    }
    for (const RecordMember& known : record_members()) {
        if (known.required && members.find(known.name) == nullptr)
            fail(member(known.name) + " is missing");
    }
    state.unknown_members = std::move(members).transformed_where(
        [](const std::string& key) { return record_member(key) == nullptr; },
        [](const std::string&, std::string_view value_text) { return saved_form_of(value_text); });
    return state;
}

// The check of check_json, with what it found.
JsonCheck checked(std::string_view text) {
    // The library takes a NUL byte for the end of the text; JSON allows none.
    if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
        fail("not JSON: NUL byte at byte " + std::to_string(nul + 1));
    }
    JsonCheck check;
    try {
        Json::sax_parse(text.begin(), text.end(), &check);
    } catch (const Json::parse_error& e) {
        fail("not JSON: " + short_reason(e) + " at byte " + std::to_string(e.byte));
    } catch (const Json::out_of_range&) {
        fail("a number is too large");
    }
    if (check.too_deep())
        fail("nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    return check;
}

}  // namespace

bool check_json(std::string_view text) {
    return checked(text).object();
}

Json parse_json(std::string_view text) {
    check_json(text);
    return Json::parse(text.begin(), text.end());
}

GameState read_record(std::string_view text, SceneNames scenes) {
    const JsonCheck check = checked(text);
    if (!check.object())
        fail("not a JSON object");
    // The check counted the members: the scan need not count them again.
    return record_of(text, scenes, check.members());
}

GameState read_checked_record(std::string_view text, SceneNames scenes) {
    // A value's text starts at its first character.
    if (!text.starts_with('{'))
        fail("not a JSON object");
    return record_of(text, scenes);
}

}  // namespace thornwallowtrail
