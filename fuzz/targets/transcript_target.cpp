#include "targets/transcript_target.h"

#include <chrono>
#include <optional>
#include <string>

#include "targets/saved_game_target.h"
#include "transcript/transcript_format.h"

namespace thornwallowtrail::fuzz {

namespace {

std::optional<RecordedRun> read_or_refuse(std::string_view text, const char* what) {
    try {
        return read_transcript(text);
    } catch (const std::runtime_error& e) {
        if (std::string_view(e.what()).empty())
            throw BrokenProperty(std::string(what) + " was refused without a description");
        return std::nullopt;
    }
}

}  // namespace

void transcript_target(std::string_view bytes) {
    const std::optional<RecordedRun> run = read_or_refuse(bytes, "the input");
    if (!run)
        return;
    std::string text = transcript_header(run->version, run->seed, std::chrono::system_clock::now());
    for (const std::string& line : run->typed) text += typed_line(line);
    const std::optional<RecordedRun> again = read_or_refuse(text, "the written transcript");
    if (!again)
        throw BrokenProperty("the reader refuses what the writer wrote: " + text);
    if (again->version != run->version || again->seed != run->seed || again->typed != run->typed)
        throw BrokenProperty("the run changed on its way through a transcript: " + text);
}

}  // namespace thornwallowtrail::fuzz
