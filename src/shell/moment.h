#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "shell/game_state.h"
#include "shell/screen_recorder.h"

namespace thornwallowtrail {

// The game at a command read: everything the next turn depends on, and the
// screen the player saw. Taking a move back returns to one; a later run goes
// on from the newest, kept between runs. Copying one copies pointers: its
// record and screen are shared with the game's other moments while unchanged.
struct Moment {
    std::shared_ptr<const GameState> record = std::make_shared<const GameState>();
    std::string scene;  // the class name of the scene the game stands in
    bool same_scene = false;
    std::uint64_t seed = 0;          // the game's first seed, for a transcript's header
    std::uint64_t random_state = 0;  // the seeded generator's whole state
    ScreenView screen;

    // The same game, shown the same: what the records and lines hold.
    friend bool operator==(const Moment& a, const Moment& b);
};

// The same moment for a thread other than the game's: its screen a log of
// its own, since the game goes on adding lines to the one it shares.
inline Moment apart(Moment moment) {
    moment.screen = moment.screen.apart();
    return moment;
}

}  // namespace thornwallowtrail
