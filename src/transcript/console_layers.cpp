/*
 * Builds the stack by wrapping the outermost console so far in each chosen layer, which then
 * becomes the outermost.
 */
#include "transcript/console_layers.h"

#include <utility>

namespace thornwallowtrail {

ConsoleLayers::ConsoleLayers(Console& player, LineSource* lines, LayerChoice choice)
    : outermost_(&player), lines_(lines) {
    if (choice.replay) {
        // Dereferences lines_, so a replay needs a non-null line source to fall back on.
        outermost_ = &replay_.emplace(*outermost_, *lines_, std::move(*choice.replay));
        lines_ = &*replay_;
    }
    if (choice.transcript != nullptr)
        outermost_ = &transcript_.emplace(*outermost_, *choice.transcript,
                                          std::move(choice.transcript_failed));
    if (choice.pictures) {
        pictures_ = choice.pictures(*outermost_);
        outermost_ = pictures_.get();
    }
}

}  // namespace thornwallowtrail
