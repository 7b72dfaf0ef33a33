#pragma once

#include <memory>
#include <span>
#include <string_view>

#include "shell/base_scene.h"

namespace thornwallowtrail {

// The scene kinds a saved game can resume in, by class name.
std::span<const std::string_view> restorable_scene_names();

// A new scene of the named kind on the record, or nothing if the name is not
// one a saved game can resume in.
NextScene get_class_from_class_name(std::string_view class_name, std::shared_ptr<GameState> state,
                                    Io& io);

}  // namespace thornwallowtrail
