#pragma once

#include "shell/base_scene.h"

namespace thornwallowtrail {

// The cliff over the river, where the parachute ending happens.
class Cliff : public BaseScene {
public:
    using BaseScene::BaseScene;
    std::string_view class_name() const override { return "Cliff"; }
    void describe() override;
    Task<NextScene> apply_action(const std::string& command) override;
};

}  // namespace thornwallowtrail
