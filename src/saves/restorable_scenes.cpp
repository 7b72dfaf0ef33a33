/*
 * Turns the class name in a saved game into a scene built on the given record. One compile-time
 * table pairs each name with a function that makes that scene. The list of accepted names is drawn
 * from the same table, so a name checked against restorable_scene_names can also be built by
 * get_class_from_class_name.
 */
#include "saves/restorable_scenes.h"

#include <algorithm>
#include <array>

#include "maze/entrance.h"
#include "maze/rooms.h"
#include "surface/cliff.h"
#include "surface/forest.h"
#include "surface/jungle.h"
#include "surface/mountains.h"
#include "surface/plane.h"
#include "surface/woodsman.h"

namespace thornwallowtrail {

namespace {

// One row of the table. `build` is a plain function pointer, which can be a compile-time constant,
// as the constexpr array requires.
struct Restorable {
    std::string_view name;
    NextScene (*build)(std::shared_ptr<GameState>, Io&);
};

// Gives every scene class the same function signature, so that different classes fit in one array.
// A Scene must be constructible from the record and the Io.
template <class Scene>
NextScene build(std::shared_ptr<GameState> state, Io& io) {
    return std::make_unique<Scene>(std::move(state), io);
}

// Grouped by subsystem. A bare BaseScene is left out on purpose: no game is
// ever in one, and a file naming it is refused like any unknown name.
constexpr std::array restorable{
    // The jungle opening
    Restorable{"InitialScene", build<InitialScene>},
    Restorable{"InTree", build<InTree>},
    // The maze
    Restorable{"StartMaze", build<StartMaze>},
    Restorable{"EnterMaze", build<EnterMaze>},
    Restorable{"One", build<One>},
    Restorable{"Two", build<Two>},
    Restorable{"Three", build<Three>},
    Restorable{"Four", build<Four>},
    Restorable{"Five", build<Five>},
    Restorable{"Seven", build<Seven>},
    Restorable{"Eight", build<Eight>},
    Restorable{"Nine", build<Nine>},
    Restorable{"Ten", build<Ten>},
    Restorable{"Eleven", build<Eleven>},
    Restorable{"Twelve", build<Twelve>},
    Restorable{"Thirteen", build<Thirteen>},
    Restorable{"Fourteen", build<Fourteen>},
    Restorable{"Fifteen", build<Fifteen>},
    Restorable{"Sixteen", build<Sixteen>},
    Restorable{"Seventeen", build<Seventeen>},
    Restorable{"Eighteen", build<Eighteen>},
    Restorable{"Nineteen", build<Nineteen>},
    Restorable{"TwentyOne", build<TwentyOne>},
    Restorable{"TwentyTwo", build<TwentyTwo>},
    Restorable{"TwentyThree", build<TwentyThree>},
    Restorable{"TwentyFour", build<TwentyFour>},
    Restorable{"TwentyFive", build<TwentyFive>},
    Restorable{"TwentySix", build<TwentySix>},
    Restorable{"TwentySeven", build<TwentySeven>},
    Restorable{"TwentyEightKnife", build<TwentyEightKnife>},
    Restorable{"TwentyNine", build<TwentyNine>},
    Restorable{"Treasure", build<Treasure>},
    Restorable{"Exit", build<Exit>},
    Restorable{"LockedExit", build<LockedExit>},
    // The plane, the crossroads, the mountains, the cave and the cliff
    Restorable{"Plane", build<Plane>},
    Restorable{"LeavePlane", build<LeavePlane>},
    Restorable{"Mountains", build<Mountains>},
    Restorable{"Cave", build<Cave>},
    Restorable{"Cliff", build<Cliff>},
    // The forest, the cabin, the goat and the woodsman
    Restorable{"Forest", build<Forest>},
    Restorable{"Cabin", build<Cabin>},
    Restorable{"Goat", build<Goat>},
    Restorable{"Ogre", build<Ogre>},
    Restorable{"HappyOgre", build<HappyOgre>},
};

// Computed by the compiler from the rows, with its size taken from the table, so a new row brings
// its name along without a second edit.
constexpr std::array<std::string_view, restorable.size()> names = [] {
    std::array<std::string_view, restorable.size()> result{};
    std::transform(restorable.begin(), restorable.end(), result.begin(),
                   [](const Restorable& r) { return r.name; });
    return result;
}();

}  // namespace

// The span views an array of static storage, so a caller may hold it for the whole run.
std::span<const std::string_view> restorable_scene_names() {
    return names;
}

// Searches the rows for an exact match. The result is null for an unknown name, so a caller must
// test it before use.
NextScene get_class_from_class_name(std::string_view class_name, std::shared_ptr<GameState> state,
                                    Io& io) {
    auto it = std::find_if(restorable.begin(), restorable.end(),
                           [class_name](const Restorable& r) { return r.name == class_name; });
    if (it == restorable.end())
        return nullptr;
    // The record is handed on only once a row has matched; each call makes a new scene.
    return it->build(std::move(state), io);
}

}  // namespace thornwallowtrail
