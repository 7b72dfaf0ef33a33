#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "saves/kept_place.h"

namespace thornwallowtrail {

// The kept place in the page: a record of the browser's database apart from
// the saved games. A write is handed to the page, which writes it while the
// game reads the next command (the newest place waiting replaces an older
// one) and tells a failure at the next write, as a terminal's place does;
// the rest waits for the database, within its time limit. Only the tab that
// plays writes: in a tab that lost the game, or one leaving for a new game,
// a write does nothing.
class PagePlace : public PlaceStore {
public:
    // Nothing, too, when the page starts a new game whatever is kept.
    std::optional<std::string> read() override;
    void write(std::string_view text) override;
    void remove() override;
    std::string set_aside() override;
    // A write's failure is told by the next one, and the page gives no hint
    // to come back that a failure would have to take back.
    void finish() override {}
};

// Shows the line on the page, outside the game's screen.
void tell_page(const std::string& line);

// Tells the page the seed of the game it goes on with.
void tell_page_continued(std::uint64_t seed);

}  // namespace thornwallowtrail
