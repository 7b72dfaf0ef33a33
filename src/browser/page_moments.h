#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "saves/kept_moment.h"

namespace thornwallowtrail {

// The kept moment in the page: a record of the browser's database apart
// from the saved games. The database answers later than the game may wait,
// so the page does what must come first before the game starts, and the
// rest after:
// - it reads the record before the game starts, and read() gives that;
// - a refused record is moved aside by the page before the game starts:
//   set_aside() gives where it went, or why it could not, once the page
//   has moved it, and asks for the move before (set_aside_asked());
// - a write is handed over and written while the game reads the next
//   command (the newest waiting replaces an older one); its failure is told
//   at the next write, as a terminal's is;
// - a drop is written after the writes handed over before, and the page
//   reads the next line only once it is done, so a dead game shows its
//   death screen only once it can no longer be gone on with.
// Only the tab that plays writes: in a tab that lost the game, or one
// leaving for a new game, a write does nothing.
class PageMoments : public MomentStore {
public:
    std::optional<std::string> read() override;
    void write(std::string_view text) override;
    void remove() override;
    std::string set_aside() override;
    // A write's failure is told by the next one, and the page gives no hint
    // to come back that a failure would have to take back.
    void finish() override {}

    // Whether the last read's record was refused before the page moved it
    // aside: the page moves it, then starts again.
    bool set_aside_asked() const { return set_aside_asked_; }

private:
    bool set_aside_asked_ = false;
};

}  // namespace thornwallowtrail
