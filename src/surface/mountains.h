#pragma once

#include "shell/base_scene.h"

namespace thornwallowtrail {

// The foot of the mountains, in front of the wolf's cave.
class Mountains : public BaseScene {
public:
    using BaseScene::BaseScene;
    std::string_view class_name() const override { return "Mountains"; }
    void describe() override;
    Task<NextScene> apply_action(const std::string& command) override;
};

// The wolf's cave; its torch finds the way into the maze.
class Cave : public BaseScene {
public:
    using BaseScene::BaseScene;
    std::string_view class_name() const override { return "Cave"; }
    void describe() override;
    Task<NextScene> apply_action(const std::string& command) override;
};

}  // namespace thornwallowtrail
