#pragma once

#include "shell/base_scene.h"

namespace thornwallowtrail {

// The way into the maze from the cave, with the inscription on the wall.
class StartMaze : public BaseScene {
public:
    using BaseScene::BaseScene;
    static constexpr std::string_view name = "StartMaze";
    std::string_view class_name() const override { return name; }
    void describe() override;
    Task<NextScene> apply_action(const std::string& command) override;
};

// The first junction inside the maze.
class EnterMaze : public BaseScene {
public:
    using BaseScene::BaseScene;
    static constexpr std::string_view name = "EnterMaze";
    std::string_view class_name() const override { return name; }
    void describe() override;
    Task<NextScene> apply_action(const std::string& command) override;
};

}  // namespace thornwallowtrail
