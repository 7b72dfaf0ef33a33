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
#include "shell/screen_recorder.h"

// Outside the game's namespace, as the containers are: keeping moves never
// waits for the page, so the browser's module does not instrument it for
// ASYNCIFY (src/browser/asyncify_only.txt).
namespace moves {

using thornwallowtrail::GameState;
using thornwallowtrail::ScreenView;

// Said when the player asks to take a move back where none was made yet
// (the opening, or the first command of a run).
inline constexpr std::string_view kNothingToTakeBack = "[Nothing to take back]";

// Where a game stood when it asked for a command: all that taking the next
// command back returns to.
struct Move {
    std::shared_ptr<const GameState> record;  // shared with the move before while unchanged
    std::string scene;                        // the scene's class name
    bool same_scene = false;
    std::uint64_t random_point = 0;      // the random source's state
    ScreenView screen;                   // shared with the recorder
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
class MoveHistory {
public:
    static constexpr std::size_t kMovesBack = 100;
    static constexpr std::size_t kMaxBytes = 16 * 1024 * 1024;
    // A command longer than this is shown cut where it is taken back.
    static constexpr std::size_t kMaxShownCommand = 100;

    // A command read begins, where the game stands now; `move` has all but
    // the record, which is copied only when it changed since the move before.
    void at_read(const GameState& record, Move move);
    // The command read there.
    void typed(std::string_view command);

    // True inside a command (at its dialogues, or at the death screen it
    // led to): that command goes back; at a command read, only once a
    // command was typed before it.
    bool can_take_back() const;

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

}  // namespace moves

namespace thornwallowtrail {
using moves::kNothingToTakeBack;
using moves::Move;
using moves::MoveHistory;
}  // namespace thornwallowtrail
