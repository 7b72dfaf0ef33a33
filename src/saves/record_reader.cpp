#include "saves/record_reader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "saves/restorable_scenes.h"
#include "saves/saved_game_format.h"
#include "shell/record_limits.h"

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

std::string entry(std::string_view map, std::string_view key) {
    return member(map) + " entry " + json_string(key);
}

// Checked against the type and range, never converted: get<int>() would turn
// true into 1, 3.9 into 3 and wrap 4294967297 to 1.
std::int64_t whole_number(const std::string& what, const Json& value, std::int64_t low,
                          std::int64_t high) {
    if (!value.is_number_integer())
        fail(what + " is not a whole number");
    const bool in_range =
        value.is_number_unsigned()
            ? value.get<std::uint64_t>() <= static_cast<std::uint64_t>(high)
            : value.get<std::int64_t>() >= low && value.get<std::int64_t>() <= high;
    if (!in_range) {
        fail(what + " is outside " + std::to_string(low) + " to " + std::to_string(high));
    }
    return value.is_number_unsigned() ? static_cast<std::int64_t>(value.get<std::uint64_t>())
                                      : value.get<std::int64_t>();
}

// Each member of an object's text once, in the place its name first has,
// with the text of its last value: what the parser keeps of a repeated name.
OrderedMap<std::string_view> last_values(std::string_view object) {
    return OrderedMap<std::string_view>(object_members(object));
}

// The text of a member that must be an object, its value's text.
std::string_view object_text(std::string_view key, std::string_view text) {
    if (!text.starts_with('{'))
        fail(member(key) + " is not an object");
    return text;
}

// The messages are made only for a refusal: a map may hold many entries.
bool truth_value(std::string_view key, std::string_view name, std::string_view text) {
    if (text != "true" && text != "false")
        fail(entry(key, name) + " is not true or false");
    return text == "true";
}

OrderedMap<bool> truth_map(std::string_view key, std::string_view text) {
    return last_values(object_text(key, text))
        .transformed([&](const std::string& name, std::string_view value) {
            return truth_value(key, name, value);
        });
}

OrderedMap<FlagValue> flags(std::string_view key, std::string_view text) {
    return last_values(object_text(key, text))
        .transformed([&](const std::string& name, std::string_view value) -> FlagValue {
            if (name == "giant_humour") {
                return whole_number(entry(key, name), parse_json(value), kGiantHumourMin,
                                    kRecordNumberMax);
            }
            return truth_value(key, name, value);
        });
}

// BaseScene is refused like any unknown name: it is not on the list.
std::string scene_name(std::string_view key, const Json& value) {
    if (!value.is_string())
        fail(member(key) + " is not a string");
    const std::string& name = value.get_ref<const std::string&>();
    for (std::string_view restorable : restorable_scene_names()) {
        if (restorable == name)
            return name;
    }
    fail(member(key) + " names no scene a game can resume in: " + json_string(name));
}

constexpr std::array<std::string_view, 6> kRequired{"score", "score_elements", "life",
                                                    "items", "game_status",    "current_class"};

bool known(std::string_view key) {
    return std::find(kRequired.begin(), kRequired.end(), key) != kRequired.end();
}

void read_member(GameState& state, std::string_view key, std::string_view text) {
    if (key == "score") {
        state.score =
            whole_number(member(key), parse_json(text), kRecordNumberMin, kRecordNumberMax);
    } else if (key == "score_elements") {
        state.score_elements = truth_map(key, text);
    } else if (key == "life") {
        state.life =
            whole_number(member(key), parse_json(text), kRecordNumberMin, kRecordNumberMax);
    } else if (key == "items") {
        state.items = truth_map(key, text);
    } else if (key == "game_status") {
        state.game_status = flags(key, text);
    } else if (key == "current_class") {
        state.current_class = scene_name(key, parse_json(text));
    }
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
    bool key(string_t&) { return true; }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(false); }
    bool end_array() { return close(); }
    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& e) {
        throw e;
    }

    bool too_deep() const { return too_deep_; }
    bool object() const { return object_; }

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
};

// The record in the text of a JSON object that check_json has accepted.
// Members the game does not know keep the index the members were given:
// built again for them alone, it would cost as much as reading them.
GameState record_of(std::string_view text) {
    OrderedMap<std::string_view> members = last_values(text);
    GameState state;
    state.member_order.clear();
    state.member_order.reserve(members.size());
    for (const auto& [key, value_text] : members) {
        state.member_order.push_back(key);
        if (known(key))
            read_member(state, key, value_text);
    }
    for (std::string_view key : kRequired) {
        if (members.find(key) == nullptr)
            fail(member(key) + " is missing");
    }
    state.unknown_members = std::move(members).transformed_where(
        [](const std::string& key) { return !known(key); },
        [](const std::string&, std::string_view value_text) { return saved_form_of(value_text); });
    return state;
}

}  // namespace

bool check_json(std::string_view text) {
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
    return check.object();
}

Json parse_json(std::string_view text) {
    check_json(text);
    return Json::parse(text.begin(), text.end());
}

GameState read_record(std::string_view text) {
    if (!check_json(text))
        fail("not a JSON object");
    return record_of(text);
}

GameState read_checked_record(std::string_view text) {
    // A value's text starts at its first character.
    if (!text.starts_with('{'))
        fail("not a JSON object");
    return record_of(text);
}

}  // namespace thornwallowtrail
