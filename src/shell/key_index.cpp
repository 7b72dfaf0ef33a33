#include "shell/key_index.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace thornwallowtrail::index {

namespace {

// A stable radix sort by the slots' numbers, a byte at a time from the
// lowest. A byte that all slots share moves nothing and is passed over.
void radix_sort(std::vector<Slot>& slots) {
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

// Stable, for a few slots: the radix sort's cost of each pass is more.
void insertion_sort(std::vector<Slot>& slots, std::size_t begin, std::size_t end,
                    const std::vector<std::string_view>& keys) {
    for (std::size_t at = begin + 1; at < end; ++at) {
        const Slot slot = slots[at];
        std::size_t to = at;
        for (; to > begin && keys[slot.place] < keys[slots[to - 1].place]; --to)
            slots[to] = slots[to - 1];
        slots[to] = slot;
    }
}

constexpr std::size_t kShortStretch = 32;

// The slots in the order of their prefixes, then of their keys, equal keys in
// the order of their places. Keys that share a prefix are sorted by their
// next eight bytes the same way, and so on, then by their length (the zero
// bytes that pad a key's last eight look like the zero bytes of a longer
// one): that is the order of the keys as strings, reached in time in
// proportion to their bytes whatever they are, with no comparison sort.
void sort_by_key(std::vector<Slot>& slots, const std::vector<std::string_view>& keys) {
    radix_sort(slots);
    // Stretches of slots whose keys are alike in their first `depth` eights.
    struct Stretch {
        std::size_t begin, end, depth;
    };
    std::vector<Stretch> alike;
    auto split = [&alike](const std::vector<Slot>& sorted, std::size_t offset, std::size_t depth) {
        for (std::size_t at = 0; at < sorted.size();) {
            std::size_t next = at + 1;
            while (next < sorted.size() && sorted[next].prefix == sorted[at].prefix) ++next;
            if (next - at > 1)
                alike.push_back({offset + at, offset + next, depth});
            at = next;
        }
    };
    split(slots, 0, 1);
    std::vector<Slot> stretch;
    while (!alike.empty()) {
        const Stretch next = alike.back();
        alike.pop_back();
        if (next.end - next.begin < kShortStretch) {
            insertion_sort(slots, next.begin, next.end, keys);
            continue;
        }
        bool longer = false;
        stretch.clear();
        for (std::size_t at = next.begin; at < next.end; ++at) {
            const std::string_view key = keys[slots[at].place];
            longer = longer || key.size() > 8 * next.depth;
            stretch.push_back({0, slots[at].place});
        }
        for (Slot& slot : stretch) {
            const std::string_view key = keys[slot.place];
            slot.prefix =
                longer ? prefix_of(key.substr(std::min(key.size(), 8 * next.depth))) : key.size();
        }
        radix_sort(stretch);
        for (std::size_t at = next.begin; at < next.end; ++at)
            slots[at].place = stretch[at - next.begin].place;
        // Keys of the same length that no eight bytes tell apart are equal.
        if (longer)
            split(stretch, next.begin, next.depth + 1);
    }
}

}  // namespace

Built build(const std::vector<std::string_view>& keys) {
    std::vector<Slot> slots;
    slots.reserve(keys.size());
    for (std::size_t place = 0; place < keys.size(); ++place)
        slots.push_back(Slot{prefix_of(keys[place]), static_cast<std::uint32_t>(place)});
    // A repeated key's slots end up side by side, in the order of their places.
    sort_by_key(slots, keys);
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
