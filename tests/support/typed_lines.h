#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "transcript/transcript_format.h"

namespace thornwallowtrail::test {

// Every typed line of the last run of a transcript's text, in order, and
// each move taken back as the transcript's own line for it.
inline std::vector<std::string> typed_lines_of(std::string text) {
    RecordedRun run = read_transcript(std::move(text));
    std::vector<std::string> lines;
    while (const std::optional<PlayerInput> input = run.typed.next())
        lines.emplace_back(input->take_back ? kTakeBackLine : input->line);
    return lines;
}

}  // namespace thornwallowtrail::test
