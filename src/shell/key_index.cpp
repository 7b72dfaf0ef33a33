#include "shell/key_index.h"

#include <algorithm>
#include <string_view>

namespace thornwallowtrail::index {

Built build(const std::vector<std::string_view>& keys) {
    std::vector<Slot> slots;
    slots.reserve(keys.size());
    for (std::size_t place = 0; place < keys.size(); ++place)
        slots.push_back(Slot{prefix_of(keys[place]), static_cast<std::uint32_t>(place)});
    // By prefix, then by key: most comparisons read no key. Stable, so a
    // repeated key's slots end up side by side in the order of their places.
    // At most n log n comparisons, each of a key's length at worst: within
    // the benchmark's goal for the largest records.
    std::stable_sort(slots.begin(), slots.end(), [&keys](const Slot& a, const Slot& b) {
        return a.prefix != b.prefix ? a.prefix < b.prefix : keys[a.place] < keys[b.place];
    });
    auto key = [&keys](const Slot& slot) { return keys[slot.place]; };
    constexpr std::uint32_t kNone = UINT32_MAX;
    std::vector<std::uint32_t> last_of(keys.size(), kNone);  // by a key's first place
    std::vector<Slot> firsts;
    for (auto run = slots.begin(); run != slots.end();) {
        const auto next = std::find_if(run, slots.end(), [&](const Slot& slot) {
            return slot.prefix != run->prefix || key(slot) != key(*run);
        });
        last_of[run->place] = (next - 1)->place;
        firsts.push_back(*run);
        run = next;
    }
    // The distinct keys close up in their order; the index follows them.
    Built built;
    std::vector<std::uint32_t> moved_to(keys.size());
    built.first_and_last.reserve(firsts.size());
    for (std::uint32_t place = 0; place < keys.size(); ++place) {
        if (last_of[place] == kNone)
            continue;
        moved_to[place] = static_cast<std::uint32_t>(built.first_and_last.size());
        built.first_and_last.emplace_back(place, last_of[place]);
    }
    for (Slot& slot : firsts) slot.place = moved_to[slot.place];
    built.index = std::move(firsts);
    return built;
}

}  // namespace thornwallowtrail::index
