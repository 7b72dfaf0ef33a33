/*
 * Turns what the page hooks answer into the results and exceptions of a moment store: a failure
 * that a hook gives as text is thrown here as std::runtime_error.
 */
#include "browser/page_moments.h"

#include <stdexcept>

#include "browser/page_hooks.h"

namespace thornwallowtrail {

std::optional<std::string> PageMoments::read() {
    set_aside_asked_ = false;
    std::optional<PageAnswer> answer = page_kept_moment();
    if (!answer)
        return std::nullopt;
    if (answer->failed)
        throw std::runtime_error(answer->text);
    return std::move(answer->text);
}

void PageMoments::write(std::string_view text) {
    // The new text is already handed over when this throws, since the failure told belongs to an
    // earlier write.
    if (const std::optional<std::string> failure = page_keep_moment(text))
        throw std::runtime_error(*failure);
}

void PageMoments::remove() {
    page_drop_moment();
}

std::string PageMoments::set_aside() {
    const std::optional<PageAnswer> answer = page_moved_aside();
    if (!answer) {
        set_aside_asked_ = true;
        throw std::runtime_error("not moved yet");
    }
    if (answer->failed)
        throw std::runtime_error(answer->text);
    return answer->text;
}

}  // namespace thornwallowtrail
