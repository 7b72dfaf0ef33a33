#pragma once

#include "shell/base_scene.h"

namespace thornwallowtrail {

// The wreck of the player's plane, with Stan and the seat.
class Plane : public BaseScene {
public:
    using BaseScene::BaseScene;
    std::string_view class_name() const override { return "Plane"; }
    void describe() override;
    Task<NextScene> apply_action(const std::string& command) override;
    void print_chair();
};

// The crossroads outside the plane, the hub of the surface world.
class LeavePlane : public BaseScene {
public:
    using BaseScene::BaseScene;
    std::string_view class_name() const override { return "LeavePlane"; }
    void describe() override;
    Task<NextScene> apply_action(const std::string& command) override;
};

// The crash picture with an empty line before and after it, which the game
// also shows as it starts.
void print_plane(Io& io);

}  // namespace thornwallowtrail
