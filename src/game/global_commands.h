#pragma once

#include <span>
#include <string>
#include <string_view>

#include "saves/file_helper.h"
#include "shell/base_scene.h"

namespace thornwallowtrail {

// What a global command works on: the current scene, the store of saved
// games and the line typed. Copied into a dialogue, which outlives the turn
// that started it.
struct Global {
    BaseScene& scene;
    FileHelper& store;
    std::string_view line;
};

// A command every scene answers alike, before the scene sees the line: one
// row of the table, in order, first match wins.
struct GlobalCommand {
    Match match;
    // Answered only on a line that holds a phrase of a gated row: a line
    // such as "please save game now" is the global commands', which say it
    // is not specific enough.
    bool gated = false;
    // Its line in the menu, where it has one.
    std::string_view menu_line;
    // What it does: ends the turn loop (the game leaves), or does `effect`,
    // or starts `dialogue`, or says `message`.
    bool leaves = false;
    NextScene (*effect)(Global&) = nullptr;
    Task<NextScene> (*dialogue)(Global) = nullptr;
    std::string_view message;
    // After a gated row: whether the scene describes itself before the next
    // read (a game loaded shows where it goes on) or not.
    bool shows_scene = false;
};

// The table.
std::span<const GlobalCommand> global_commands();

// What the table makes of a line.
struct GlobalAnswer {
    const GlobalCommand* command = nullptr;  // none: the scene answers the line
    // A scene to move to, when the command gives one; a dialogue's, once it
    // ends.
    Task<NextScene> next = Task<NextScene>::ready(stays());
};

// The first row that answers the line, carried out: an effect or message at
// once, a dialogue as the returned task; a row that leaves is for the caller
// to carry out.
GlobalAnswer answer_globally(std::string_view line, BaseScene& scene, FileHelper& store);

}  // namespace thornwallowtrail
