#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "shell/game_state.h"

namespace thornwallowtrail {

// The names of the scenes a record may stand in.
using SceneNames = std::span<const std::string_view>;

// One member of the record a saved game holds, the game's own: its name, and
// how it is read from a saved game's text, written back, and counted in
// memory. The reader, the writer and the estimate of the moves kept all walk
// the one table; a member the game does not know is kept as its text.
struct RecordMember {
    std::string_view name;
    // A saved game without it is refused.
    bool required;
    // Takes the value from its text, checked member by member; throws
    // std::runtime_error naming the member.
    void (*read)(GameState& record, std::string_view text, SceneNames scenes);
    // Appends the value in the saved form; false where the record holds
    // none (the scene's name, before the first save).
    bool (*write)(std::string& out, const GameState& record);
    // About what the value takes in memory.
    std::size_t (*memory)(const GameState& record);
};

// In the order a new game's record holds them.
std::span<const RecordMember> record_members();

// A new game's record, its members in the table's order. A member a new game
// holds no value of (the scene's name, before the first save) joins the
// order when it is given one.
GameState new_record();

// The game's own member of that name, or nothing.
const RecordMember* record_member(std::string_view name);

// About what a record takes in memory: enough to bound the moves kept.
std::size_t record_memory(const GameState& record);

}  // namespace thornwallowtrail
