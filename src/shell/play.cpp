/*
 * Drives a game coroutine from one wait to the next. Each answer is put in the Io and the
 * coroutine resumed, until it waits again or finishes; play_to_end does this in a loop with
 * blocking reads.
 */
#include "shell/play.h"

#include <utility>

namespace thornwallowtrail {

Play::Play(Io& io, Task<void> game) : io_(io), game_(std::move(game)) {
    run(game_.handle());
}

std::optional<Awaited> Play::awaited() const {
    if (ended_)
        return std::nullopt;
    return io_.awaited_;
}

void Play::give(Input input) {
    if (ended_)
        return;
    // Returning before the waiting handle is taken leaves the game suspended where it was.
    if (input.kind == Input::Kind::take_back && io_.awaited_.kind == Awaited::Kind::line &&
        !io_.awaited_.can_take_back) {
        io_.refuse_take_back();
        return;
    }
    io_.input_ = std::move(input);
    // The handle is cleared before the game resumes, so one found there afterwards marks a new
    // wait.
    run(std::exchange(io_.waiting_, {}));
}

// Until the game waits again or ends; an end rethrows what it threw.
void Play::run(std::coroutine_handle<> from) {
    if (from)
        from.resume();
    if (game_.handle() && !game_.handle().done() && io_.waiting_)
        return;
    // Set before take(), which may throw, so that a failed game also counts as ended.
    ended_ = true;
    game_.take();
}

void play_to_end(Io& io, Task<void> game, LineSource& lines) {
    Play play(io, std::move(game));
    while (const std::optional<Awaited> awaited = play.awaited()) {
        if (awaited->kind == Awaited::Kind::store) {
            play.give(Input::stored());
            continue;
        }
        Input input;
        try {
            std::optional<std::string> line = lines.read_line(awaited->reading);
            input = line ? Input::line(std::move(*line)) : Input::end();
        } catch (const TakeBack&) {
            input = Input::take_back();
        }
        play.give(std::move(input));
    }
}

}  // namespace thornwallowtrail
