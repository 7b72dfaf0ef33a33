#include "shell/io.h"

namespace thornwallowtrail {

void Io::show(Picture picture) {
    for (std::string_view line : picture) console_.print_drawn(line);
}

void Io::show_laid_out(Picture lines) {
    for (std::string_view line : lines) console_.print_laid_out(line);
}

std::string Io::read(Reading reading) {
    std::optional<std::string> line = console_.read_line(reading);
    if (!line)
        throw EndOfInput{};
    return std::move(*line);
}

}  // namespace thornwallowtrail
