#pragma once

#include <functional>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

namespace thornwallowtrail {

// An output stream that hands on whole lines, so that a front end shows each
// line of its messages as its console shows the game's own: a name from the
// command line must not reach a terminal raw.
class LineStream : public std::ostream {
public:
    // Takes a line without its line end; `ended` tells whether it had one
    // (the last one may not).
    using Sink = std::function<void(std::string_view line, bool ended)>;

    explicit LineStream(Sink sink);
    // Hands on what is left of an unfinished line.
    ~LineStream() override;
    LineStream(const LineStream&) = delete;
    LineStream& operator=(const LineStream&) = delete;

private:
    class Buffer : public std::streambuf {
    public:
        explicit Buffer(Sink sink) : sink_(std::move(sink)) {}
        void hand_on_rest();

    protected:
        int_type overflow(int_type c) override;
        std::streamsize xsputn(const char* text, std::streamsize size) override;
        int sync() override;

    private:
        Sink sink_;
        std::string line_;
    };

    Buffer buffer_;
};

}  // namespace thornwallowtrail
