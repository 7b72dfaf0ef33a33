#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "shell/io.h"

namespace thornwallowtrail {

// Everything the module tells the page or asks of it: one hook each of the
// object the page hands the module (Module.page), which page/hooks.js
// documents hook by hook. Each call is synchronous: where the page has
// something to wait for (the database), it waits on its own and answers
// the game afterwards (Play).

// How a line is drawn: prose wraps, a picture's rows never do, and
// instructions laid out in columns are text that does not wrap.
enum class PageLineKind { prose, drawn, laid_out };

void page_print(std::string_view line, PageLineKind kind);
void page_clear();
// The rows, hidden from screen readers, and the words said in their place.
void page_picture(std::string_view rows, std::string_view description);
// Whether the player's setting says to describe pictures rather than draw them.
bool page_describes_pictures();
// The game's next wait is a line read for `reading`; Undo is offered at it
// only where `can_take_back`.
void page_before_read(Reading reading, bool can_take_back);
// What the game waits for now that it stopped: a line, or the store to keep
// its change.
void page_awaits(Awaited::Kind kind);
// The game has ended: it waits for nothing more.
void page_game_ended();
// The game stopped on an error of its own, in these words for a bug report.
void page_stopped(std::string_view words);

void page_transcript(std::string_view text);
void page_transcript_failed();

// What the page found where the moment is kept, or was told of a write or
// a move: the text asked for, or why it failed.
struct PageAnswer {
    bool failed = false;
    std::string text;
};

// The record the page read before the game started; nothing when none is
// kept, or when the page starts a new game whatever is kept.
std::optional<PageAnswer> page_kept_moment();
// Hands the moment's text over to be written; the failure of an earlier
// write not yet told, if any.
std::optional<std::string> page_keep_moment(std::string_view text);
// Drops the kept moment once the writes handed over before are done.
void page_drop_moment();
// Where the page moved a refused moment, or why it could not; nothing
// before it was asked to move it.
std::optional<PageAnswer> page_moved_aside();

// A line on the page, outside the game's screen.
void page_tell(std::string_view line);
// The seed of the kept game that goes on, for the transcript's name.
void page_continued(std::uint64_t seed);

}  // namespace thornwallowtrail
