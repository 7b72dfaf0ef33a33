#pragma once

#include <optional>
#include <string>

#include "shell/io.h"
#include "shell/task.h"

namespace thornwallowtrail {

// A game as a function of its input: it runs until it waits, says what it
// waits for, and is handed the answer when the front end has one. A front
// end that blocks on the keyboard answers at once (play_to_end); the page
// answers when the player types, and neither is visible to the game.
class Play {
public:
    // Runs the game on `io`, whose waits it answers, to its first wait.
    // Throws what the game threw before it.
    Play(Io& io, Task<void> game);

    // What the game waits for; nothing once it has ended.
    std::optional<Awaited> awaited() const;
    // Answers the wait and runs the game to its next one. A move asked to
    // be taken back where none can be is refused here, and the same wait
    // goes on. Throws what the game threw, EndOfInput where input ended.
    void give(Input input);

private:
    void run(std::coroutine_handle<> from);

    Io& io_;
    Task<void> game_;
    bool ended_ = false;
};

// A front end's blocking reads: a line read for `reading`, or nothing once
// input has ended; throws TakeBack where the player asks to take a move back.
class LineSource {
public:
    virtual ~LineSource() = default;
    virtual std::optional<std::string> read_line(Reading reading) = 0;
};

// A front end's console that also reads what its player types, blocking.
class PlayerConsole : public Console, public LineSource {};

// Plays the game to its end with lines read from `lines`: for a front end
// that blocks on its input, and whose store keeps a change as it is made.
// Throws what the game threw, EndOfInput where input ended.
void play_to_end(Io& io, Task<void> game, LineSource& lines);

}  // namespace thornwallowtrail
