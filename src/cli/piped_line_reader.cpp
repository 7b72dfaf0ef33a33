/*
 * Buffers what the source delivers and hands it out one line at a time. read_line searches the
 * buffer for a line end, reads another chunk only when none is there, and leaves the cutting to
 * take_line. Offsets into the buffer carry over between calls, so bytes already searched are not
 * searched again.
 */
#include "cli/piped_line_reader.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace thornwallowtrail {

namespace {

constexpr std::size_t kChunk = 64 * 1024;

}  // namespace

std::string PipedLineReader::take_line(std::size_t end, std::size_t next, bool line_ended) {
    const std::size_t size = end - input_start_;
    std::string line = input_.substr(input_start_, std::min(size, kMaxLine));
    // A cut line keeps a final CR, which did not stand before the LF. line_cut_ is tested as well
    // because a line trimmed in read_line has a size of exactly kMaxLine.
    if (line_ended && !line_cut_ && size <= kMaxLine && !line.empty() && line.back() == '\r')
        line.pop_back();  // CR LF
    input_start_ = scanned_to_ = next;
    line_cut_ = false;
    return line;
}

std::optional<std::string> PipedLineReader::read_line() {
    while (true) {
        const std::size_t end = input_.find('\n', scanned_to_);
        if (end != std::string::npos)
            return take_line(end, end + 1, true);
        scanned_to_ = input_.size();
        if (input_ended_) {
            if (input_start_ == input_.size())
                return std::nullopt;
            // A last line without a line end is taken as it is.
            return take_line(input_.size(), input_.size(), false);
        }
        if (input_.size() - input_start_ > kMaxLine) {
            // Trimming here bounds the buffer while the rest of the line is still arriving.
            input_.resize(input_start_ + kMaxLine);
            scanned_to_ = input_.size();
            dropping_ = line_cut_ = true;
        }
        before_read_();
        input_.erase(0, input_start_);
        // Erasing moves the text to the front, so both offsets must move with it.
        scanned_to_ -= input_start_;
        input_start_ = 0;
        chunk_.resize(kChunk);
        const std::size_t got = source_(chunk_.data(), chunk_.size());
        if (got == 0) {
            input_ended_ = true;
            continue;
        }
        std::string_view fresh(chunk_.data(), got);
        if (dropping_) {
            const std::size_t line_end = fresh.find('\n');
            if (line_end == std::string_view::npos)
                continue;
            // The line end stays: it ends the cut line.
            fresh.remove_prefix(line_end);
            dropping_ = false;
        }
        input_.append(fresh);
    }
}

}  // namespace thornwallowtrail
