/*
 * Moves the members of a game's record between the record and the text of a saved game, driven by
 * one table whose rows hold a read, a write and a memory function. Reading gets the raw text of
 * one member, checks its type and range, and stores it; a refusal is thrown as std::runtime_error
 * with the member named. Writing appends to a string that the caller owns. Name lookup, a new
 * record's member order and the memory estimate walk the same table, so the order of its rows
 * matters.
 */
#include "saves/record_members.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <variant>

#include "saves/record_reader.h"
#include "saves/saved_game_format.h"
#include "shell/record_limits.h"

namespace thornwallowtrail {

namespace {

using Json = nlohmann::json;

[[noreturn]] void fail(const std::string& description) {
    throw std::runtime_error(description);
}

std::string member(std::string_view key) {
    return "'" + std::string(key) + "'";
}

// The entry's name comes from the saved text, so it is quoted as JSON: 'items' entry "lamp".
std::string entry(std::string_view map, std::string_view key) {
    return member(map) + " entry " + json_string(key);
}

// Checked against the type and range, never converted: get<int>() would turn
// true into 1, 3.9 into 3 and wrap 4294967297 to 1.
std::int64_t whole_number(const std::string& what, const Json& value, std::int64_t low,
                          std::int64_t high) {
    // The parser stores an integer too large for 64 bits as a floating-point number, so it is
    // refused here, as 3.0 is.
    if (!value.is_number_integer())
        fail(what + " is not a whole number");
    // The parser holds a non-negative integer as unsigned, so it is compared as unsigned:
    // 18446744073709551615 taken as signed would be -1 and could pass. The cast needs a `high`
    // that is not negative.
    const bool in_range =
        value.is_number_unsigned()
            ? value.get<std::uint64_t>() <= static_cast<std::uint64_t>(high)
            : value.get<std::int64_t>() >= low && value.get<std::int64_t>() <= high;
    if (!in_range) {
        fail(what + " is outside " + std::to_string(low) + " to " + std::to_string(high));
    }
    // Neither conversion can wrap: an unsigned value was found to be at most `high`, which itself
    // fits std::int64_t.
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
    // The text of a value starts at its first character, so that character alone tells an object
    // from any other kind of value.
    if (!text.starts_with('{'))
        fail(member(key) + " is not an object");
    return text;
}

// The messages are made only for a refusal: a map may hold many entries.
bool truth_value(std::string_view key, std::string_view name, std::string_view text) {
    // Compared as raw text, without parsing: 1, null and a quoted "true" are all refused.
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
            // This one flag holds a number, so true or false is refused for it. The lambda names
            // FlagValue as its return type because its two branches return different types.
            if (name == "giant_humour") {
                return whole_number(entry(key, name), parse_json(value), kGiantHumourMin,
                                    kRecordNumberMax);
            }
            return truth_value(key, name, value);
        });
}

// BaseScene is refused like any unknown name: it is not on the list.
std::string scene_name(std::string_view key, const Json& value, SceneNames scenes) {
    if (!value.is_string())
        fail(member(key) + " is not a string");
    // Refers to the string inside `value` without copying it; the return below makes the copy that
    // outlives the parsed value.
    const std::string& name = value.get_ref<const std::string&>();
    if (std::find(scenes.begin(), scenes.end(), name) == scenes.end())
        fail(member(key) + " names no scene a game can resume in: " + json_string(name));
    return name;
}

template <class Value, class WriteValue>
void append_object(std::string& out, const OrderedMap<Value>& map, WriteValue write_value) {
    out += '{';
    bool first = true;
    for (const auto& [key, value] : map) {
        // The separator goes before each entry but the first, so an empty map gives {} and two
        // entries give {"a": true, "b": false}.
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
        // Written as bare digits, which whole_number accepts when the text is read again.
        out += std::to_string(std::get<std::int64_t>(value));
    }
}

// Added for each entry besides the length of its text, so that many short names still count: 100
// entries with names of 5 bytes come to 5300.
constexpr std::size_t kPerEntry = 48;

template <class Value>
std::size_t map_memory(const OrderedMap<Value>& map) {
    std::size_t size = 0;
    for (const auto& [name, value] : map) size += kPerEntry + name.size();
    return size;
}

// Sized by its rows: a new member is one row.
const RecordMember kMembers[] = {
    {"score", true,
     [](GameState& record, std::string_view text, SceneNames) {
         record.score =
             whole_number("'score'", parse_json(text), kRecordNumberMin, kRecordNumberMax);
     },
     [](std::string& out, const GameState& record) {
         out += std::to_string(record.score);
         return true;
     },
     [](const GameState&) -> std::size_t { return 0; }},
    {"score_elements", true,
     [](GameState& record, std::string_view text, SceneNames) {
         record.score_elements = truth_map("score_elements", text);
     },
     [](std::string& out, const GameState& record) {
         append_object(out, record.score_elements, append_bool);
         return true;
     },
     [](const GameState& record) { return map_memory(record.score_elements); }},
    {"life", true,
     [](GameState& record, std::string_view text, SceneNames) {
         record.life = whole_number("'life'", parse_json(text), kRecordNumberMin, kRecordNumberMax);
     },
     [](std::string& out, const GameState& record) {
         out += std::to_string(record.life);
         return true;
     },
     [](const GameState&) -> std::size_t { return 0; }},
    {"items", true,
     [](GameState& record, std::string_view text, SceneNames) {
         record.items = truth_map("items", text);
     },
     [](std::string& out, const GameState& record) {
         append_object(out, record.items, append_bool);
         return true;
     },
     [](const GameState& record) { return map_memory(record.items); }},
    {"game_status", true,
     [](GameState& record, std::string_view text, SceneNames) {
         record.game_status = flags("game_status", text);
     },
     [](std::string& out, const GameState& record) {
         append_object(out, record.game_status, append_flag);
         return true;
     },
     [](const GameState& record) { return map_memory(record.game_status); }},
    {"current_class", true,
     [](GameState& record, std::string_view text, SceneNames scenes) {
         // The only row that needs `scenes`; the others take the parameter to share one signature.
         record.current_class = scene_name("current_class", parse_json(text), scenes);
     },
     [](std::string& out, const GameState& record) {
         // Returns before anything is appended, so `out` is unchanged when there is no scene to
         // name.
         if (!record.current_class)
             return false;
         out += json_string(*record.current_class);
         return true;
     },
     [](const GameState&) -> std::size_t { return 0; }},
};

}  // namespace

std::span<const RecordMember> record_members() {
    return kMembers;
}

GameState new_record() {
    GameState record;
    std::string unused;
    for (const RecordMember& m : kMembers) {
        // The write is called for its answer only: true means a new record holds the member, so
        // its name joins the order. The text gathered in `unused` is dropped.
        if (m.write(unused, record))
            record.member_order.emplace_back(m.name);
    }
    return record;
}

// Compares whole names exactly. The pointer leads into the static table, so it stays valid and is
// not the caller's to delete.
const RecordMember* record_member(std::string_view name) {
    for (const RecordMember& m : kMembers) {
        if (m.name == name)
            return &m;
    }
    return nullptr;
}

// Rows that return 0 are taken as covered by sizeof(GameState). Names in member_order are strings
// of their own, so they are counted again besides those in the maps.
std::size_t record_memory(const GameState& record) {
    std::size_t size = sizeof(GameState);
    for (const RecordMember& m : kMembers) size += m.memory(record);
    for (const auto& [name, text] : record.unknown_members)
        size += kPerEntry + name.size() + text.size();
    for (const std::string& name : record.member_order) size += kPerEntry + name.size();
    return size;
}

}  // namespace thornwallowtrail
