/*
 * Checks that a transcript survives a round trip: the input is read into a run, its header and
 * typed lines are written out, and the result is read again. Version, seed and inputs must match;
 * the text itself may differ from the input.
 */
#include "targets/transcript_target.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "targets/broken_property.h"
#include "transcript/transcript_format.h"

namespace thornwallowtrail::fuzz {

namespace {

RecordedRun read(std::string_view text) {
    return read_transcript(std::string(text));
}

// Each typed line, and nothing for each move taken back.
std::vector<std::optional<std::string>> all_of(TypedLines& typed) {
    std::vector<std::optional<std::string>> inputs;
    while (const std::optional<PlayerInput> input = typed.next()) {
        // An empty typed line stays an empty string, distinct from the nullopt of a take-back.
        if (input->take_back)
            inputs.emplace_back();
        else
            inputs.emplace_back(std::string(input->line));
    }
    return inputs;
}

}  // namespace

void transcript_target(std::string_view bytes) {
    std::optional<RecordedRun> run = read_or_refuse(read, bytes, "the input");
    if (!run)
        return;
    // Going through the typed lines uses them up, so they are kept for both the writing and the
    // comparison.
    const std::vector<std::optional<std::string>> typed = all_of(run->typed);
    // The current time goes into the header but is not compared below.
    std::string text = transcript_header(run->version, run->seed, std::chrono::system_clock::now());
    for (const std::optional<std::string>& line : typed)
        text += line ? typed_line(*line) : std::string(kTakeBackLine) + "\n";
    std::optional<RecordedRun> again = read_or_refuse(read, text, "the written transcript");
    if (!again)
        throw BrokenProperty("the reader refuses what the writer wrote: " + text);
    if (again->version != run->version || again->seed != run->seed || all_of(again->typed) != typed)
        throw BrokenProperty("the run changed on its way through a transcript: " + text);
}

}  // namespace thornwallowtrail::fuzz
