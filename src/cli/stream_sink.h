#pragma once

#include <ostream>
#include <string_view>

#include "transcript/transcript_console.h"

namespace thornwallowtrail {

// A transcript written to a stream: a file, appended to as the game goes.
class StreamSink : public TranscriptSink {
public:
    explicit StreamSink(std::ostream& stream) : stream_(stream) {}
    bool write(std::string_view text) override {
        return static_cast<bool>(
            stream_.write(text.data(), static_cast<std::streamsize>(text.size())));
    }
    bool flush() override { return static_cast<bool>(stream_.flush()); }

private:
    std::ostream& stream_;
};

}  // namespace thornwallowtrail
