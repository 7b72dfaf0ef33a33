#pragma once

#include <memory>

#include "combat/monsters.h"
#include "shell/base_scene.h"

namespace thornwallowtrail {

// When true, no random encounter ever happens. Nothing in the game turns it on.
inline constexpr bool easy_monsters = false;

// The base of every maze room: the random encounter and the weapon menu with
// which every maze fight is fought.
class MazeScene : public BaseScene {
public:
    using BaseScene::BaseScene;
    std::string_view class_name() const override { return "MazeScene"; }

    // Ignores the command and rolls for an encounter in this room. Leaves
    // same_scene alone: the room has set it already.
    Task<NextScene> apply_action(const std::string& command) override;

    // The encounter roll, and the duel it may start.
    static Task<void> _fight_in_maze(MazeScene& scene);
    // The monster's entrance, the weapon menu and the duel. Afterwards the
    // record's life is what the duel left and the room is dead if the player
    // fell.
    static Task<void> _do_the_fight(std::unique_ptr<Monster> monster, MazeScene& scene);
};

}  // namespace thornwallowtrail
