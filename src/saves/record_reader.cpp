#include "saves/record_reader.h"

#include <array>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

#include "saves/restorable_scenes.h"
#include "saves/saved_game_format.h"
#include "shell/record_limits.h"

namespace thornwallowtrail {

namespace {

using Json = nlohmann::ordered_json;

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

const Json& object_member(std::string_view key, const Json& value) {
    if (!value.is_object())
        fail(member(key) + " is not an object");
    return value;
}

bool truth_value(const std::string& what, const Json& value) {
    if (!value.is_boolean())
        fail(what + " is not true or false");
    return value.get<bool>();
}

OrderedMap<bool> truth_map(std::string_view key, const Json& value) {
    OrderedMap<bool> map;
    for (const auto& [name, truth] : object_member(key, value).items()) {
        map.set(name, truth_value(entry(key, name), truth));
    }
    return map;
}

OrderedMap<FlagValue> flags(std::string_view key, const Json& value) {
    OrderedMap<FlagValue> map;
    for (const auto& [name, flag] : object_member(key, value).items()) {
        if (name == "giant_humour") {
            map.set(name, whole_number(entry(key, name), flag, kGiantHumourMin, kRecordNumberMax));
        } else {
            map.set(name, truth_value(entry(key, name), flag));
        }
    }
    return map;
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

void read_member(GameState& state, const std::string& key, const Json& value,
                 std::string_view text) {
    if (key == "score") {
        state.score = whole_number(member(key), value, kRecordNumberMin, kRecordNumberMax);
    } else if (key == "score_elements") {
        state.score_elements = truth_map(key, value);
    } else if (key == "life") {
        state.life = whole_number(member(key), value, kRecordNumberMin, kRecordNumberMax);
    } else if (key == "items") {
        state.items = truth_map(key, value);
    } else if (key == "game_status") {
        state.game_status = flags(key, value);
    } else if (key == "current_class") {
        state.current_class = scene_name(key, value);
    } else {
        state.unknown_members.set(key, saved_form_of(text));
    }
}

constexpr std::array<std::string_view, 6> kRequired{"score", "score_elements", "life",
                                                    "items", "game_status",    "current_class"};

}  // namespace

Json parse_json(std::string_view text) {
    bool too_deep = false;
    // A container too deep is discarded rather than built; the parser still
    // reads on, so text that is not JSON at all is reported as such.
    auto limit_depth = [&too_deep](int depth, Json::parse_event_t event, Json&) {
        const bool opens =
            event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start;
        if (opens && depth >= kMaxJsonDepth) {
            too_deep = true;
            return false;
        }
        return true;
    };
    // The library takes a NUL byte for the end of the text; JSON allows none.
    if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
        fail("not JSON: NUL byte at byte " + std::to_string(nul + 1));
    }
    Json value;
    try {
        value = Json::parse(text.begin(), text.end(), limit_depth);
    } catch (const Json::parse_error& e) {
        fail("not JSON: " + short_reason(e) + " at byte " + std::to_string(e.byte));
    } catch (const Json::out_of_range&) {
        fail("a number is too large");
    }
    if (too_deep)
        fail("nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    return value;
}

GameState read_record(std::string_view text) {
    const Json json = parse_json(text);
    if (!json.is_object())
        fail("not a JSON object");
    // The text of each member's value, the last of a repeated name as the
    // parser keeps it.
    std::map<std::string, std::string_view> texts;
    for (auto& [key, value_text] : object_members(text)) texts[std::move(key)] = value_text;
    GameState state;
    state.member_order.clear();
    for (const auto& [key, value] : json.items()) {
        state.member_order.push_back(key);
        read_member(state, key, value, texts.at(key));
    }
    for (std::string_view key : kRequired) {
        if (!json.contains(std::string(key)))
            fail(member(key) + " is missing");
    }
    return state;
}

}  // namespace thornwallowtrail
