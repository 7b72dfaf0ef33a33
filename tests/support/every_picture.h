/*
 * One table gathers the game's pictures from several headers under plain names, so that tests can
 * check a rule on all of them in a single loop. It holds references, not copies, and a picture
 * added to the game needs a line here to be covered.
 */
#pragma once

#include <string_view>
#include <vector>

#include "combat/pictures.h"
#include "maze/pictures.h"
#include "maze/tiles.h"
#include "shell/pictures.h"
#include "surface/pictures.h"

namespace thornwallowtrail::test {

struct NamedPicture {
    std::string_view name;
    // Must be bound to a lasting Picture object. An entry that needed a conversion to Picture
    // would bind to a temporary and dangle once the table is built.
    const Picture& picture;
};

// Every picture the game shows. The piped walkthrough with --screen-reader
// is checked against these, so one shown there and missing here fails it.
inline const std::vector<NamedPicture>& every_picture() {
    // Built on the first call and then shared by every caller, since an inline function has one
    // such static across the program. The names label test failures, and the picture tests also
    // compare against "tombstone" to allow tabs, so renaming that entry would make its first line
    // fail there.
    static const std::vector<NamedPicture> all{
        {"crash", pictures::crash},
        {"tombstone", pictures::tombstone},
        {"radio", pictures::radio},
        {"jungle", pictures::jungle},
        {"seat", pictures::seat},
        {"crossroads", pictures::crossroads},
        {"mountain", pictures::mountain},
        {"wolf", pictures::wolf},
        {"forest", pictures::forest},
        {"cabin_with_flowers", pictures::cabin_with_flowers},
        {"cabin_without_flowers", pictures::cabin_without_flowers},
        {"shotgun", pictures::shotgun},
        {"goat", pictures::goat},
        {"woodsman", pictures::woodsman},
        {"cliff", pictures::cliff},
        {"bat", pictures::bat},
        {"snake", pictures::snake},
        {"minotaur", pictures::minotaur},
        {"maze_entrance", pictures::maze_entrance},
        {"door", pictures::door},
        {"treasure", pictures::treasure},
        {"knife", pictures::knife},
        {"shield", pictures::shield},
        {"lever", pictures::lever},
        {"axe", pictures::axe},
        {"four_way", tiles::four_way.diagram},
        {"t_up", tiles::t_up.diagram},
        {"t_down", tiles::t_down.diagram},
        {"t_left", tiles::t_left.diagram},
        {"t_right", tiles::t_right.diagram},
        {"left_bend", tiles::left_bend.diagram},
        {"left_bend_bottom", tiles::left_bend_bottom.diagram},
        {"right_bend_bottom", tiles::right_bend_bottom.diagram},
        {"right_bend", tiles::right_bend.diagram},
        {"passage", tiles::passage.diagram},
        {"dead_end_top", tiles::dead_end_top.diagram},
        {"dead_end_bottom_treasure", tiles::dead_end_bottom_treasure.diagram},
        {"dead_end_left", tiles::dead_end_left.diagram},
        {"dead_end_right", tiles::dead_end_right.diagram},
    };
    return all;
}

}  // namespace thornwallowtrail::test
