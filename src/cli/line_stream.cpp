#include "cli/line_stream.h"

#include <utility>

namespace thornwallowtrail {

LineStream::LineStream(Sink sink) : std::ostream(nullptr), buffer_(std::move(sink)) {
    rdbuf(&buffer_);
}

LineStream::~LineStream() {
    buffer_.hand_on_rest();
}

void LineStream::Buffer::hand_on_rest() {
    if (!line_.empty())
        sink_(std::exchange(line_, {}), false);
}

LineStream::Buffer::int_type LineStream::Buffer::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    const char character = traits_type::to_char_type(c);
    xsputn(&character, 1);
    return c;
}

std::streamsize LineStream::Buffer::xsputn(const char* text, std::streamsize size) {
    std::string_view rest(text, static_cast<std::size_t>(size));
    for (std::size_t end; (end = rest.find('\n')) != std::string_view::npos;) {
        line_.append(rest.substr(0, end));
        sink_(line_, true);
        line_.clear();
        rest.remove_prefix(end + 1);
    }
    line_.append(rest);
    return size;
}

// A flush leaves an unfinished line to be finished: a message is written in
// pieces, and only a whole line can be shown as a console shows one.
int LineStream::Buffer::sync() {
    return 0;
}

}  // namespace thornwallowtrail
