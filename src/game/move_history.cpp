#include "game/move_history.h"

#include <algorithm>
#include <utility>

#include "saves/record_members.h"
#include "shell/utf8.h"

namespace thornwallowtrail {

namespace {

// The command as far as it is shown again, cut at a whole character.
std::string shown_command(std::string_view command) {
    if (command.size() <= MoveHistory::kMaxShownCommand)
        return std::string(command);
    std::size_t end = 0;
    while (end < command.size()) {
        char32_t code_point = 0;
        const std::size_t length = decode_utf8(command.substr(end), code_point);
        if (end + length > MoveHistory::kMaxShownCommand)
            break;
        end += length;
    }
    return std::string(command.substr(0, end)) + "...";
}

}  // namespace

void MoveHistory::at_read(Moment moment, std::uint64_t folder_changes) {
    const Move* before = moves_.empty() ? nullptr : &moves_.back();
    Move move{std::move(moment), folder_changes, std::nullopt};
    // A record the move before holds is counted there.
    if (before == nullptr || before->moment.record != move.moment.record)
        move.record_bytes = record_memory(*move.moment.record);
    // Lines that were on the screen at the move before are counted there.
    const ScreenView& screen = move.moment.screen;
    move.counted_from = screen.first();
    if (before != nullptr && screen.same_log(before->moment.screen))
        move.counted_from = std::clamp(before->moment.screen.last(), screen.first(), screen.last());
    move.bytes = sizeof(Move) + move.moment.scene.size() + move.record_bytes +
                 screen.memory(move.counted_from, screen.last());
    bytes_ += move.bytes;
    moves_.push_back(std::move(move));
    while (moves_.size() > kMovesBack + 1 || (bytes_ > kMaxBytes && moves_.size() > 2))
        drop_oldest();
}

void MoveHistory::typed(std::string_view command) {
    if (moves_.empty())
        return;
    Move& move = moves_.back();
    move.command = shown_command(command);
    move.bytes += move.command->size();
    bytes_ += move.command->size();
}

bool MoveHistory::can_take_back() const {
    if (moves_.empty())
        return false;
    return moves_.back().command.has_value() || moves_.size() >= 2;
}

Move MoveHistory::take_back(std::uint64_t& folder_changes) {
    if (!moves_.back().command) {
        folder_changes = moves_.back().folder_changes;
        drop_newest();
    }
    Move move = std::move(moves_.back());
    bytes_ -= move.bytes;
    moves_.pop_back();
    return move;
}

// What the oldest move alone counted and the next one still holds (the
// record, the lines still on its screen) is counted by the next from now on.
void MoveHistory::drop_oldest() {
    const Move oldest = std::move(moves_.front());
    moves_.pop_front();
    bytes_ -= oldest.bytes;
    if (moves_.empty())
        return;
    Move& next = moves_.front();
    const ScreenView& screen = next.moment.screen;
    std::size_t inherited = screen.memory(screen.first(), next.counted_from);
    next.counted_from = screen.first();
    if (next.moment.record == oldest.moment.record) {
        next.record_bytes = oldest.record_bytes;
        inherited += oldest.record_bytes;
    }
    next.bytes += inherited;
    bytes_ += inherited;
}

void MoveHistory::drop_newest() {
    bytes_ -= moves_.back().bytes;
    moves_.pop_back();
}

}  // namespace thornwallowtrail
