#include "shell/screen_recorder.h"

#include <algorithm>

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
        case LineKind::picture: {
            // Shown as a picture again, so a console that says pictures in
            // words says this one too.
            const std::vector<std::string_view> rows(line.rows.begin(), line.rows.end());
            console.show_picture(Picture::shown_again(rows, line.text));
            return;
        }
    }
}

void ScreenRecorder::print(std::string_view line) {
    player_.print(line);
    remember({LineKind::prose, std::string(line)});
}

void ScreenRecorder::print_drawn(std::string_view line) {
    player_.print_drawn(line);
    remember({LineKind::drawn, std::string(line)});
}

void ScreenRecorder::print_laid_out(std::string_view line) {
    player_.print_laid_out(line);
    remember({LineKind::laid_out, std::string(line)});
}

void ScreenRecorder::show_picture(const Picture& picture) {
    player_.show_picture(picture);
    remember({LineKind::picture, std::string(picture.description()),
              std::vector<std::string>(picture.begin(), picture.end())});
}

void ScreenRecorder::clear() {
    player_.clear();
    lines_.clear();
    bytes_ = 0;
    rows_ = 0;
}

namespace {

// The rows a line takes on the screen: a picture is kept whole or not at all.
std::size_t rows_of(const ScreenLine& line) {
    return line.kind == LineKind::picture ? std::max<std::size_t>(line.rows.size(), 1) : 1;
}

std::size_t size_of(const ScreenLine& line) {
    std::size_t size = line.text.size();
    for (const std::string& row : line.rows) size += row.size();
    return size;
}

}  // namespace

void ScreenRecorder::remember(ScreenLine line) {
    // A typed line quoted back can be up to 1 MiB: its start is enough to see.
    if (line.text.size() > kMaxBytes)
        line.text.resize(kMaxBytes);
    bytes_ += size_of(line);
    rows_ += rows_of(line);
    lines_.push_back(std::make_shared<const ScreenLine>(std::move(line)));
    while (rows_ > kMaxLines || bytes_ > kMaxBytes) {
        bytes_ -= size_of(*lines_.front());
        rows_ -= rows_of(*lines_.front());
        lines_.pop_front();
    }
}

}  // namespace thornwallowtrail
