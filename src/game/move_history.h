#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/game_state.h"
#include "shell/moment.h"

namespace thornwallowtrail {

// A moment the player can go back to, with the command typed there.
struct Move {
    Moment moment;
    std::uint64_t folder_changes = 0;    // saves and deletes done by then
    std::optional<std::string> command;  // typed here; none while read

    // What this move alone holds, roughly: its record when it is the first
    // to hold it, and the lines that came on the screen since the move before.
    std::size_t bytes = 0;
    std::size_t record_bytes = 0;  // the record's share of `bytes`, where this move counts it
    std::size_t counted_from = 0;  // the screen's lines before this, counted by the move before
};

// The moves a game can take back, newest last: at least kMovesBack commands,
// fewer only where their records alone would pass kMaxBytes (a loaded game
// near the size limit changed at every command), so that memory stays
// bounded whatever a saved game holds.
class MoveHistory : public MovesKept {
public:
    static constexpr std::size_t kMovesBack = 100;
    static constexpr std::size_t kMaxBytes = 16 * 1024 * 1024;
    // A command longer than this is shown cut where it is taken back.
    static constexpr std::size_t kMaxShownCommand = 100;

    // A command read begins, at this moment, with the saved games changed so
    // far.
    void at_read(Moment moment, std::uint64_t folder_changes);
    // The command read there.
    void typed(std::string_view command);

    // True inside a command (at its dialogues, or at the death screen it
    // led to): that command goes back; at a command read, only once a
    // command was typed before it.
    bool can_take_back() const override;

    // Takes the move to go back to off the history: inside a command, the
    // one it was typed at; at a command read, the one before (the read under
    // way is dropped, and `folder_changes` becomes the count it saw).
    Move take_back(std::uint64_t& folder_changes);

    std::size_t size() const { return moves_.size(); }
    std::size_t bytes() const { return bytes_; }

private:
    void drop_oldest();
    void drop_newest();

    std::deque<Move> moves_;
    std::size_t bytes_ = 0;
};

}  // namespace thornwallowtrail
