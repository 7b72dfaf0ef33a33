/*
 * Sets the current class's name and lists "current_class" in the record's member order once,
 * however often it is called.
 */
#include "shell/game_state.h"

#include <algorithm>

namespace thornwallowtrail {

void GameState::set_current_class(std::string_view class_name) {
    if (std::find(member_order.begin(), member_order.end(), "current_class") ==
        member_order.end()) {
        member_order.emplace_back("current_class");
    }
    current_class = std::string(class_name);
}

}  // namespace thornwallowtrail
