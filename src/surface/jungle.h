#pragma once

#include "shell/base_scene.h"

namespace thornwallowtrail {

// The jungle floor, where every new game starts.
class InitialScene : public BaseScene {
public:
    using BaseScene::BaseScene;
    std::string_view class_name() const override { return "InitialScene"; }
    void describe() override;
    Task<NextScene> apply_action(const std::string& command) override;
    void my_picture();
};

// Up the tree beside the jungle floor, with the plane in sight.
class InTree : public BaseScene {
public:
    using BaseScene::BaseScene;
    std::string_view class_name() const override { return "InTree"; }
    void describe() override;
    Task<NextScene> apply_action(const std::string& command) override;
};

}  // namespace thornwallowtrail
