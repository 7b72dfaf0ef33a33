#include "saves/restorable_scenes.h"

#include <algorithm>
#include <array>

#include "surface/jungle.h"

namespace thornwallowtrail {

namespace {

struct Restorable {
    std::string_view name;
    NextScene (*build)(std::shared_ptr<GameState>, Io&);
};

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
};

constexpr std::array<std::string_view, restorable.size()> names = [] {
    std::array<std::string_view, restorable.size()> result{};
    std::transform(restorable.begin(), restorable.end(), result.begin(),
                   [](const Restorable& r) { return r.name; });
    return result;
}();

}  // namespace

std::span<const std::string_view> restorable_scene_names() { return names; }

NextScene get_class_from_class_name(std::string_view class_name, std::shared_ptr<GameState> state,
                                    Io& io) {
    auto it = std::find_if(restorable.begin(), restorable.end(),
                           [class_name](const Restorable& r) { return r.name == class_name; });
    if (it == restorable.end()) return nullptr;
    return it->build(std::move(state), io);
}

}  // namespace thornwallowtrail
