#pragma once

#include "shell/base_scene.h"

namespace thornwallowtrail {

// The clearing in front of the woodsman's cabin.
class Forest : public BaseScene {
public:
    using BaseScene::BaseScene;
    std::string_view class_name() const override { return "Forest"; }
    void describe() override;
    Task<NextScene> apply_action(const std::string& command) override;
};

// The empty cabin with the flowers and the locked cupboard.
class Cabin : public BaseScene {
public:
    using BaseScene::BaseScene;
    std::string_view class_name() const override { return "Cabin"; }
    void describe() override;
    Task<NextScene> apply_action(const std::string& command) override;
};

// The back garden, where the goat guards the store cupboard.
class Goat : public BaseScene {
public:
    using BaseScene::BaseScene;
    std::string_view class_name() const override { return "Goat"; }
    void describe() override;
    Task<NextScene> apply_action(const std::string& command) override;
};

}  // namespace thornwallowtrail
