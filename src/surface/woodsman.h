#pragma once

#include <cstdint>

#include "shell/base_scene.h"

namespace thornwallowtrail {

// The woodsman, angry and huge, back home after the gunshot.
class Ogre : public BaseScene {
public:
    using BaseScene::BaseScene;
    std::string_view class_name() const override { return "Ogre"; }
    void describe() override;
    Task<NextScene> apply_action(const std::string& command) override;

    void adjust_humour(std::int64_t amount);
    // The verdict on one joke; true if the player tells another.
    Task<bool> calc_humour();
    // One run of jokes; the friendly woodsman if it left him amused.
    Task<NextScene> tell_joke();
    void maybe_annoy_ogre();
    void hurl_insult();
};

// The woodsman once amused: he trades his map and compass for the radio.
class HappyOgre : public BaseScene {
public:
    using BaseScene::BaseScene;
    std::string_view class_name() const override { return "HappyOgre"; }
    void describe() override;
    Task<NextScene> apply_action(const std::string& command) override;
};

}  // namespace thornwallowtrail
