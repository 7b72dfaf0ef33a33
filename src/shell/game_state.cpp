#include "shell/game_state.h"

#include <array>

namespace thornwallowtrail {

namespace ordered_map_index {

// A stable radix sort, a byte at a time from the lowest: comparing the slots
// of the tens of thousands of keys a saved game may hold costs several times
// as much. A byte that all slots share moves nothing and is passed over.
void sort_by_prefix(std::vector<Slot>& slots) {
    std::vector<Slot> sorted(slots.size());
    for (int shift = 0; shift < 64; shift += 8) {
        auto byte = [shift](const Slot& slot) { return (slot.prefix >> shift) & 0xFF; };
        std::array<std::size_t, 257> start{};
        for (const Slot& slot : slots) ++start[byte(slot) + 1];
        if (std::find(start.begin(), start.end(), slots.size()) != start.end())
            continue;
        for (std::size_t value = 1; value < start.size(); ++value) start[value] += start[value - 1];
        for (const Slot& slot : slots) sorted[start[byte(slot)]++] = slot;
        slots.swap(sorted);
    }
}

}  // namespace ordered_map_index

void GameState::set_current_class(std::string_view class_name) {
    if (std::find(member_order.begin(), member_order.end(), "current_class") ==
        member_order.end()) {
        member_order.emplace_back("current_class");
    }
    current_class = std::string(class_name);
}

}  // namespace thornwallowtrail
