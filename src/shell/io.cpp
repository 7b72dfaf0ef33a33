/*
 * Carries the game's waits: read() makes a Wait, suspending on it stores the coroutine handle and
 * what is awaited, and on resumption answer() turns the front end's Input into a string or an
 * exception.
 */
#include "shell/io.h"

#include <stdexcept>
#include <utility>

namespace thornwallowtrail {

std::string described(const Picture& picture) {
    return "[Picture: " + std::string(picture.description()) + "]";
}

void Io::show_laid_out(std::span<const std::string_view> lines) {
    for (std::string_view line : lines) console_.print_laid_out(line);
}

Io::Wait Io::read(Reading reading) {
    const bool possible = moves_ != nullptr && moves_->can_take_back();
    return Wait(*this, Awaited{Awaited::Kind::line, reading, possible});
}

void Io::wait(std::coroutine_handle<> waiting, Awaited awaited) {
    waiting_ = waiting;
    awaited_ = awaited;
    if (awaited.kind == Awaited::Kind::line)
        console_.before_read(awaited.reading, awaited.can_take_back);
}

std::string Io::answer() {
    // Leaves a default Input behind, whose kind is end: each answer is used once, and resuming
    // without a new one throws EndOfInput.
    Input input = std::exchange(input_, {});
    switch (input.kind) {
        case Input::Kind::line:
            console_.typed(input.text);
            return std::move(input.text);
        case Input::Kind::end:
            throw EndOfInput{};
        case Input::Kind::take_back:
            console_.took_back();
            throw TakeBack{};
        case Input::Kind::stored:
            if (!input.text.empty())
                throw std::runtime_error(input.text);
            return {};
    }
    throw EndOfInput{};
}

void Io::refuse_take_back() {
    console_.took_back();
    console_.print(kNothingToTakeBack);
    // The coroutine stays suspended on the same read, so the console is prepared again for it, now
    // without the offer.
    console_.before_read(awaited_.reading, false);
}

}  // namespace thornwallowtrail
