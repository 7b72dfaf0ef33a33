#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "shell/io.h"

namespace thornwallowtrail {

// Lines from a byte stream that is no console (a pipe or a file), as every
// native front end reads them: split at LF, a CR before the LF removed, a
// last line without a line end taken as it is, nothing once the stream has
// ended. A line longer than kMaxLine is cut there and the rest of it, up to
// its line end, is dropped, so no input can use up memory. It knows nothing
// of the system: it is handed the reads.
class PipedLineReader {
public:
    static constexpr std::size_t kMaxLine = kMaxTypedLine;

    // Reads at most `size` bytes into `buffer` and returns how many; 0 once
    // the stream has ended.
    using Source = std::function<std::size_t(char* buffer, std::size_t size)>;

    // `before_read` runs before every read of the source, as such a read may
    // wait: what was printed must be out by then.
    PipedLineReader(Source source, std::function<void()> before_read)
        : source_(std::move(source)), before_read_(std::move(before_read)) {}

    // The next line, or nothing once the stream has ended.
    std::optional<std::string> read_line();

private:
    std::string take_line(std::size_t end, std::size_t next, bool line_ended);

    Source source_;
    std::function<void()> before_read_;
    std::vector<char> chunk_;  // what one read may fill, made at the first read
    std::string input_;
    std::size_t input_start_ = 0;  // input_ before this has been handed out
    std::size_t scanned_to_ = 0;   // no line end in input_ before this
    bool input_ended_ = false;
    bool dropping_ = false;  // past the limit of a line, up to its end
    bool line_cut_ = false;  // the line in input_ was cut at the limit
};

}  // namespace thornwallowtrail
