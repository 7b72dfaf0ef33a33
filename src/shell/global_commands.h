#pragma once

#include <array>
#include <string>
#include <string_view>

#include "saves/file_helper.h"
#include "shell/base_scene.h"

namespace thornwallowtrail {

// A line containing any of these phrases is handled here, in every scene,
// before the scene sees it.
inline constexpr std::array<std::string_view, 18> GLOBAL_COMMANDS{
    "load gun",
    "put bullets in gun",
    "look radio",
    "menu",
    "help",
    "delete game",
    "load game",
    "save game",
    "take batteries out",
    "take batteries out of torch",
    "take batteries out torch",
    "take batteries out radio",
    "take batteries out of radio",
    "take out batteries",
    "put batteries in torch",
    "put batteries in radio",
    "put batteries into torch",
    "put batteries into radio",
};

// Carries out at most one global command. Gives back the scene of a loaded
// game, or nothing when the player stays in the current scene.
Task<NextScene> apply_global_action(std::string line, BaseScene& scene, FileHelper& store);

}  // namespace thornwallowtrail
