#include "shell/screen_recorder.h"

namespace thornwallowtrail {

void print_as(Console& console, const ScreenLine& line) {
    switch (line.kind) {
        case LineKind::prose:
            console.print(line.text);
            return;
        case LineKind::drawn:
            console.print_drawn(line.text);
            return;
        case LineKind::laid_out:
            console.print_laid_out(line.text);
            return;
    }
}

void ScreenRecorder::print(std::string_view line) {
    player_.print(line);
    remember(LineKind::prose, line);
}

void ScreenRecorder::print_drawn(std::string_view line) {
    player_.print_drawn(line);
    remember(LineKind::drawn, line);
}

void ScreenRecorder::print_laid_out(std::string_view line) {
    player_.print_laid_out(line);
    remember(LineKind::laid_out, line);
}

void ScreenRecorder::clear() {
    player_.clear();
    lines_.clear();
    bytes_ = 0;
}

void ScreenRecorder::remember(LineKind kind, std::string_view text) {
    // A typed line quoted back can be up to 1 MiB: its start is enough to see.
    text = text.substr(0, kMaxBytes);
    bytes_ += text.size();
    lines_.push_back({kind, std::string(text)});
    while (lines_.size() > kMaxLines || bytes_ > kMaxBytes) {
        bytes_ -= lines_.front().text.size();
        lines_.pop_front();
    }
}

}  // namespace thornwallowtrail
