#pragma once

#include <algorithm>

#include "support/lines.h"

namespace thornwallowtrail::test {

// The story from the crash to the parachute, as a player who knows the way
// types it, in legs. The maze leg assumes no random encounter and the
// giant viper's fight over in eight presses of Enter; the woodsman leg,
// three jokes that land.
inline const Lines to_the_plane{
    "", "", "look pocket", "climb", "look plane", "call on radio", "bury stan"};
inline const Lines to_the_cave{"leave",
                               "1",
                               "1",
                               "take flowers",
                               "open cupboard",
                               "58039",
                               "open door",
                               "give flowers",
                               "",
                               "load gun",
                               "take batteries out",
                               "put batteries in torch",
                               "leave",
                               "leave",
                               "2",
                               "3",
                               "1",
                               "shoot wolf",
                               "use torch"};
inline const Lines through_the_maze{
    // to the treasure
    "enter", "l", "l", "u", "l", "d", "look gap",
    // to the knife
    "u", "r", "u", "l", "l", "l", "", "r",
    // to the lever
    "r", "r", "d", "r", "d", "r", "r", "u", "u", "l", "u", "pull lever",
    // past the giant viper and out
    "d", "r", "u", "u", "l", "l", "u", "4", "", "", "", "", "", "", "", "", "u", ""};
inline const Lines to_the_cliff{"drop gun",
                                "1",
                                "1",
                                "3",
                                "why did the chicken cross the road",
                                "y",
                                "a joke",
                                "y",
                                "knock knock",
                                "Lettuce",
                                "Lettuce in!",
                                "n",
                                "take batteries out",
                                "put batteries in radio",
                                "radio",
                                "2",
                                "4",
                                "use parachute",
                                "",
                                "status"};

// The walkthrough up to the command that meets the giant viper.
inline Lines up_to_the_viper() {
    Lines lines = concat({to_the_plane, to_the_cave, through_the_maze});
    lines.erase(std::find(lines.begin(), lines.end(), "4") - 1, lines.end());
    return lines;
}

}  // namespace thornwallowtrail::test
