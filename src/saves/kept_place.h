#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "saves/save_directory.h"
#include "shell/game_state.h"
#include "shell/screen_recorder.h"

namespace thornwallowtrail {

// Where a game stood when it last asked for a command: everything the next
// turn depends on, and the screen the player saw, so that a later run can go
// on from there as if the game had never stopped.
struct KeptPlace {
    GameState record;  // its current_class names the scene
    bool same_scene = false;
    std::uint64_t seed = 0;          // the game's first seed, for a transcript's header
    std::uint64_t random_state = 0;  // the seeded generator's whole state
    std::vector<ScreenLine> screen;

    bool operator==(const KeptPlace&) const = default;
};

// A place as the game hands it over at each command read: the screen's lines
// are shared with the screen recorder, so handing it over copies no text.
struct PlaceSnapshot {
    GameState record;
    bool same_scene = false;
    std::uint64_t seed = 0;
    std::uint64_t random_state = 0;
    std::vector<std::shared_ptr<const ScreenLine>> screen;
};

}  // namespace thornwallowtrail

// Outside the game's namespace, as the containers are: reading and writing
// the saved forms never waits for the page, so the browser's module does not
// instrument it for ASYNCIFY (src/browser/asyncify_only.txt).
namespace saved_forms {

// One line of JSON holding the saved game's own text of the record.
std::string kept_place_text(const thornwallowtrail::KeptPlace& place);
std::string kept_place_text(const thornwallowtrail::PlaceSnapshot& place);

// The text of the place in at most `limit` bytes, with as many of the
// screen's newest lines as fit: what a kept place may hold, so that the
// next start can read it. Nothing when even the record alone does not fit.
std::optional<std::string> kept_place_text_within(const thornwallowtrail::PlaceSnapshot& place,
                                                  std::size_t limit);

// The place that text holds, checked as a saved game is, the record with
// the saved game's own reader. Throws std::runtime_error saying what is wrong.
thornwallowtrail::KeptPlace read_kept_place(std::string_view text);

}  // namespace saved_forms

namespace thornwallowtrail {

using saved_forms::kept_place_text;
using saved_forms::kept_place_text_within;
using saved_forms::read_kept_place;

// The most a kept place may hold, as a saved game: a start reads no more.
inline constexpr std::size_t kMaxKeptPlaceSize = kMaxSavedGameSize;

// The text of a place too large to keep, or the reason it is not kept.
inline constexpr std::string_view kPlaceTooLarge =
    "the game has grown larger than 1 MiB, more than can be kept";

// What a store found when this run asked to keep the place.
struct PlaceClaim {
    enum class Outcome {
        held,            // this run keeps the place
        held_elsewhere,  // another running game keeps it
        unavailable,     // nothing can keep it: `reason` says why
    };
    Outcome outcome = Outcome::held;
    std::string reason;
};

// Thrown by a store's read when it cannot even look for a kept place (its
// folder's path names a file, or may not be searched).
struct PlaceUnreachable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Where a front end keeps the place between runs. Each function throws
// std::runtime_error with a short plain description when it fails.
class PlaceStore {
public:
    virtual ~PlaceStore() = default;
    // Whether this run may keep its place: only while it holds what shows
    // that it does, so that two games never replace each other's place.
    // Asked once, before anything else; the answer holds for the whole run.
    virtual PlaceClaim claim() { return {}; }
    // The kept text (at most kMaxKeptPlaceSize, a regular file's), or
    // nothing when no place is kept. An empty text is a place ended where
    // it could not be removed: nothing is kept either.
    virtual std::optional<std::string> read() = 0;
    // Replaces the kept place whole: a crash at any moment leaves the old
    // text or the new one.
    virtual void write(std::string_view text) = 0;
    // Hands the place over to be written as write() writes its text; a store
    // may write it later, or only the newest of several. Throws the failure
    // of an earlier write that was not yet told, once; a write that works
    // again after failures forgets them. A place too large to keep is not
    // written, and the older one removed: it would bring back a past moment.
    virtual void keep(PlaceSnapshot place);
    // Writes the newest place handed over, if it still waits, within a
    // bounded time; throws the failure of that write when it failed, even
    // where keep() threw it already.
    virtual void finish();
    // How long ago the kept place was written, where the store can tell.
    virtual std::optional<std::chrono::seconds> age() { return std::nullopt; }
    // Drops the kept place; nothing kept is no failure.
    virtual void remove() = 0;
    // Moves a kept place that was refused out of the way, never deleting
    // it, under a name that says so; returns where it went, for the player.
    virtual std::string set_aside() = 0;

private:
    std::optional<std::string> newest_failure_;  // of the place keep() wrote last
};

// What a start found where the place is kept.
struct Recovery {
    enum class Outcome {
        none,         // no place is kept
        found,        // `place` is the kept place
        unreachable,  // the store cannot even look: `reason` says why
        set_aside,    // refused for `reason`, and moved to `aside`
        left,         // refused for `reason`, and not moved, for `aside`
    };
    Outcome outcome = Outcome::none;
    std::optional<KeptPlace> place;
    std::string reason;
    std::string aside;  // where it went, or why it could not be moved
};

// Reads the kept place. One that is refused is moved aside, never deleted
// nor replaced; where even that fails it is left, and the run must not keep
// a place of its own, which would replace it.
Recovery recover_place(PlaceStore& store);

}  // namespace thornwallowtrail
