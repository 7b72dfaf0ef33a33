#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "saves/record_members.h"
#include "saves/save_directory.h"
#include "shell/moment.h"

namespace thornwallowtrail {

// The newest moment of a game, kept between runs so that a later run goes
// on from it: one line of JSON holding the saved game's own text of the
// record, with the scene, the generator's state and the screen.
std::string moment_text(const Moment& moment);

// The most a kept moment may hold, as a saved game: a start reads no more.
inline constexpr std::size_t kMaxMomentSize = kMaxSavedGameSize;

// Why a moment is not kept: larger than a start reads.
inline constexpr std::string_view kMomentTooLarge =
    "the game has grown larger than 1 MiB, more than can be kept";

// The text of the moment in at most `limit` bytes, with as many of the
// screen's newest lines as fit: what a start can read back. Nothing when
// even the record alone does not fit.
std::optional<std::string> moment_text_within(const Moment& moment, std::size_t limit);

// The moment that text holds, checked as a saved game is, the record with
// the saved game's own reader, its scene one of `scenes`. Throws
// std::runtime_error saying what is wrong.
Moment read_moment(std::string_view text, SceneNames scenes);

// Thrown by a store's read when it cannot even look for a kept moment (its
// folder's path names a file, or may not be searched).
struct MomentUnreachable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// What a store found when this run asked to keep its moments.
struct Claim {
    enum class Outcome {
        held,            // this run keeps them
        held_elsewhere,  // another running game keeps them
        unavailable,     // nothing can keep them: `reason` says why
    };
    Outcome outcome = Outcome::held;
    std::string reason;
};

// Where a front end keeps the newest moment between runs. Each function
// throws std::runtime_error with a short plain description when it fails.
class MomentStore {
public:
    virtual ~MomentStore() = default;
    // Whether this run may keep its moments: only while it holds what shows
    // that it does, so that two games never replace each other's. Asked
    // once, before anything else; the answer holds for the whole run.
    virtual Claim claim() { return {}; }
    // The kept text (at most kMaxMomentSize, a regular file's), or nothing
    // when none is kept. An empty text is a game ended where its moment
    // could not be removed: nothing is kept either.
    virtual std::optional<std::string> read() = 0;
    // Replaces the kept text whole: a crash at any moment leaves the old
    // text or the new one.
    virtual void write(std::string_view text) = 0;
    // Hands the moment over to be written as write() writes its text; a
    // store may write it later, or only the newest of several. Throws the
    // failure of an earlier write that was not yet told, once; a write that
    // works again after failures forgets them. A moment too large to keep
    // is not written, and the older one removed: it would bring back a
    // moment long past.
    virtual void keep(const Moment& moment);
    // Writes the newest moment handed over, if it still waits, within a
    // bounded time; throws the failure of that write when it failed, even
    // where keep() threw it already.
    virtual void finish();
    // How long ago the kept moment was written, where the store can tell.
    virtual std::optional<std::chrono::seconds> age() { return std::nullopt; }
    // Drops the kept moment; nothing kept is no failure.
    virtual void remove() = 0;
    // Moves a kept text that was refused out of the way, never deleting it,
    // under a name that says so; returns where it went, for the player.
    virtual std::string set_aside() = 0;

private:
    std::optional<std::string> newest_failure_;  // of the moment keep() wrote last
};

// What a start found where the moment is kept.
struct Recovery {
    enum class Outcome {
        none,         // nothing is kept
        found,        // `moment` is the kept moment
        unreachable,  // the store cannot even look: `reason` says why
        set_aside,    // refused for `reason`, and moved to `aside`
        left,         // refused for `reason`, and not moved, for `aside`
    };
    Outcome outcome = Outcome::none;
    std::optional<Moment> moment;
    std::string reason;
    std::string aside;  // where it went, or why it could not be moved
};

// Reads the kept moment. One that is refused is moved aside, never deleted
// nor replaced; where even that fails it is left, and the run must keep no
// moment of its own, which would replace it. Each front end words the
// outcome its own way.
Recovery recover_moment(MomentStore& store, SceneNames scenes);

}  // namespace thornwallowtrail
