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

std::size_t memory_of(const ScreenLine& line) {
    constexpr std::size_t kPerLine = 64;
    std::size_t size = kPerLine + line.text.size();
    for (const std::string& row : line.rows) size += kPerLine + row.size();
    return size;
}

void ScreenRecorder::print(std::string_view line) {
    inner().print(line);
    remember({LineKind::prose, std::string(line)});
}

void ScreenRecorder::print_drawn(std::string_view line) {
    inner().print_drawn(line);
    remember({LineKind::drawn, std::string(line)});
}

void ScreenRecorder::print_laid_out(std::string_view line) {
    inner().print_laid_out(line);
    remember({LineKind::laid_out, std::string(line)});
}

void ScreenRecorder::show_picture(const Picture& picture) {
    inner().show_picture(picture);
    remember({LineKind::picture, std::string(picture.description()),
              std::vector<std::string>(picture.begin(), picture.end())});
}

void ScreenRecorder::clear() {
    inner().clear();
    log_ = std::make_shared<ScreenLog>();
    begin_ = 0;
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
    log_->add(std::make_shared<const ScreenLine>(std::move(line)));
    const std::vector<std::shared_ptr<const ScreenLine>>& lines = log_->lines;
    while (rows_ > kMaxLines || bytes_ > kMaxBytes) {
        bytes_ -= size_of(*lines[begin_]);
        rows_ -= rows_of(*lines[begin_]);
        ++begin_;
    }
    // A screen that never clears would grow its log without end: past the
    // screen's own length, the lines still on it start a new log (earlier
    // views keep the old one): a pointer copied per line printed, at most.
    if (begin_ > kMaxLines) {
        auto fresh = std::make_shared<ScreenLog>();
        for (std::size_t i = begin_; i < lines.size(); ++i) fresh->add(lines[i]);
        log_ = std::move(fresh);
        begin_ = 0;
    }
}

}  // namespace thornwallowtrail
