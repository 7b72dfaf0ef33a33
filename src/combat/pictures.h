#pragma once

#include <array>
#include <string_view>

namespace thornwallowtrail::pictures {

// A bat with outstretched wing, ears, eyes and fangs.
extern const std::array<std::string_view, 13> bat;
// A snake's head with open jaws and fangs.
extern const std::array<std::string_view, 14> snake;
// A bull-headed, muscular figure holding an axe upright.
extern const std::array<std::string_view, 23> minotaur;

}  // namespace thornwallowtrail::pictures
