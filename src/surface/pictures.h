#pragma once

#include <array>
#include <string_view>

namespace thornwallowtrail::pictures {

// A dense tangle of jungle trees, branches and foliage.
extern const std::array<std::string_view, 26> jungle;
// A plane seat.
extern const std::array<std::string_view, 8> seat;
// A mountain range under a starry sky.
extern const std::array<std::string_view, 10> crossroads;
// A mountain with a dark cave mouth.
extern const std::array<std::string_view, 6> mountain;
// A wolf.
extern const std::array<std::string_view, 24> wolf;
// A pine forest with a log cabin.
extern const std::array<std::string_view, 23> forest;
// The cabin room (lamp, window, table, chair, door) with flowers in a vase on the table.
extern const std::array<std::string_view, 20> cabin_with_flowers;
// The same room without the flowers: the vase stands empty on the table.
extern const std::array<std::string_view, 20> cabin_without_flowers;
// A shotgun.
extern const std::array<std::string_view, 6> shotgun;
// A goat.
extern const std::array<std::string_view, 42> goat;
// The woodsman as a huge ogre-like figure.
extern const std::array<std::string_view, 20> woodsman;
// A river plunging over a cliff as a waterfall.
extern const std::array<std::string_view, 23> cliff;

}  // namespace thornwallowtrail::pictures
