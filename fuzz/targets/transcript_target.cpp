#include "targets/transcript_target.h"

#include <chrono>
#include <optional>
#include <string>

#include "targets/broken_property.h"
#include "transcript/transcript_format.h"

namespace thornwallowtrail::fuzz {

void transcript_target(std::string_view bytes) {
    const std::optional<RecordedRun> run = read_or_refuse(read_transcript, bytes, "the input");
    if (!run)
        return;
    std::string text = transcript_header(run->version, run->seed, std::chrono::system_clock::now());
    for (const std::string& line : run->typed) text += typed_line(line);
    const std::optional<RecordedRun> again =
        read_or_refuse(read_transcript, text, "the written transcript");
    if (!again)
        throw BrokenProperty("the reader refuses what the writer wrote: " + text);
    if (again->version != run->version || again->seed != run->seed || again->typed != run->typed)
        throw BrokenProperty("the run changed on its way through a transcript: " + text);
}

}  // namespace thornwallowtrail::fuzz
