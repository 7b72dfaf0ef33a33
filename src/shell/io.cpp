#include "shell/io.h"

#include "shell/move_history.h"

namespace thornwallowtrail {

std::string described(const Picture& picture) {
    return "[Picture: " + std::string(picture.description()) + "]";
}

void Io::show_laid_out(std::span<const std::string_view> lines) {
    for (std::string_view line : lines) console_.print_laid_out(line);
}

std::string Io::read(Reading reading) {
    while (true) {
        const bool possible = moves_ != nullptr && moves_->can_take_back();
        console_.offer_take_back(possible);
        try {
            std::optional<std::string> line = console_.read_line(reading);
            if (!line)
                throw EndOfInput{};
            return std::move(*line);
        } catch (const TakeBack&) {
            if (possible)
                throw;
            console_.print(kNothingToTakeBack);
        }
    }
}

}  // namespace thornwallowtrail
