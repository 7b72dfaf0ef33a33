#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "shell/ordered_map.h"

namespace thornwallowtrail {

// A story flag: a truth value, except "giant_humour", a whole number.
using FlagValue = std::variant<bool, std::int64_t>;

// The one record of a game. Whole numbers are held in 64 bits so that
// arithmetic on any value a saved game may hold cannot overflow.
struct GameState {
    std::int64_t score = 0;
    OrderedMap<bool> score_elements;
    std::int64_t life = 10;
    OrderedMap<bool> items;
    OrderedMap<FlagValue> game_status;
    std::optional<std::string> current_class;

    // The top-level members in the record's own order, including members this
    // game does not know, which a loaded game keeps and writes back. A new
    // game's comes from the table of the game's members (new_record()).
    std::vector<std::string> member_order;
    // Unknown members, each held as its value's text in the saved-game form.
    OrderedMap<std::string> unknown_members;

    // Adds "current_class" at the end the first time; later it keeps its place.
    void set_current_class(std::string_view class_name);

    friend bool operator==(const GameState&, const GameState&) = default;
};

}  // namespace thornwallowtrail
