#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "shell/io.h"
#include "shell/play.h"
#include "transcript/transcript_console.h"
#include "transcript/transcript_format.h"

namespace thornwallowtrail {

// The layers a front end may put between the game and the player's console.
struct LayerChoice {
    // The typed lines of a recorded run, answered before the player's own.
    std::optional<TypedLines> replay;
    // Where a transcript goes, and what tells that it failed.
    TranscriptSink* transcript = nullptr;
    std::function<void()> transcript_failed;
    // How pictures are shown, where not as they are drawn: in words for a
    // screen reader, or as a page's setting says.
    std::function<std::unique_ptr<ConsoleLayer>(Console&)> pictures;
};

// The console the game plays on, as layers around the player's, in the one
// order every front end uses, innermost first: the player's console; the
// replay, whose lines are shown as typed; the transcript, which so records
// replayed lines as typed; then the pictures, which the transcript records
// as the player gets them.
class ConsoleLayers {
public:
    // `lines`: the player's own, where the front end blocks on them.
    ConsoleLayers(Console& player, LineSource* lines, LayerChoice choice);

    Console& console() const { return *outermost_; }
    // Where the lines come from: the replay, then the player's.
    LineSource* lines() const { return lines_; }

private:
    Console* outermost_;
    LineSource* lines_;
    std::optional<ReplayConsole> replay_;
    std::optional<TranscriptConsole> transcript_;
    std::unique_ptr<ConsoleLayer> pictures_;
};

}  // namespace thornwallowtrail
