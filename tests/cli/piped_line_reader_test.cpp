#include "cli/piped_line_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace thornwallowtrail {
namespace {

using ::testing::ElementsAre;

// A source that hands out these chunks, one per read (a chunk larger than
// the reader's buffer over several), then the end.
PipedLineReader::Source chunks(std::vector<std::string> parts, std::vector<std::string>* log) {
    struct Position {
        std::size_t part = 0;
        std::size_t offset = 0;
    };
    auto at = std::make_shared<Position>();
    return [parts = std::move(parts), at, log](char* buffer, std::size_t size) -> std::size_t {
        if (log != nullptr)
            log->push_back("read");
        if (at->part == parts.size())
            return 0;
        const std::string& part = parts[at->part];
        const std::size_t got = part.copy(buffer, size, at->offset);
        at->offset += got;
        if (at->offset == part.size())
            *at = {at->part + 1, 0};
        return got;
    };
}

std::vector<std::string> all_lines(PipedLineReader& reader) {
    std::vector<std::string> lines;
    while (std::optional<std::string> line = reader.read_line()) lines.push_back(*line);
    return lines;
}

TEST(PipedLineReader, SplitsLinesAsTheTerminalFrontEndDoes) {
    const std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> cases{
        {{"look\r\nexit\n"}, {"look", "exit"}},
        // A line end split between reads, and a last line without one.
        {{"lo", "ok\r", "\nexit"}, {"look", "exit"}},
        {{"a\rb\n", "\r\n"}, {"a\rb", ""}},
        {{"\n\n"}, {"", ""}},
        {{"last\r"}, {"last\r"}},
        {{"caf\xc3\xa9\xff\n"}, {"caf\xc3\xa9\xff"}},  // bytes pass as they are
        {{}, {}},
    };
    for (const auto& [parts, expected] : cases) {
        PipedLineReader reader(chunks(parts, nullptr), [] {});
        EXPECT_EQ(all_lines(reader), expected) << ::testing::PrintToString(parts);
    }
}

TEST(PipedLineReader, CutsALongLineAndDropsTheRestOfIt) {
    constexpr std::size_t kMax = PipedLineReader::kMaxLine;
    PipedLineReader reader(chunks({std::string(kMax + 100000, 'x') + "tail\r\nnext\r\n"}, nullptr),
                           [] {});
    const std::vector<std::string> lines = all_lines(reader);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], std::string(kMax, 'x'));
    EXPECT_EQ(lines[1], "next");

    PipedLineReader exact(chunks({std::string(kMax, 'y') + "\r\n", "z"}, nullptr), [] {});
    EXPECT_THAT(all_lines(exact), ElementsAre(std::string(kMax, 'y'), "z"));
}

// Output is written before a read that may wait, and only then: lines that
// came in one chunk are handed out without another read.
TEST(PipedLineReader, ReadsAndFlushesOnlyWhenNoWholeLineWaits) {
    std::vector<std::string> log;
    PipedLineReader reader(chunks({"a\nb\nc", "\n"}, &log), [&] { log.push_back("flush"); });
    EXPECT_EQ(reader.read_line(), "a");
    EXPECT_THAT(log, ElementsAre("flush", "read"));
    EXPECT_EQ(reader.read_line(), "b");
    EXPECT_EQ(log.size(), 2u);
    EXPECT_EQ(reader.read_line(), "c");
    EXPECT_EQ(reader.read_line(), std::nullopt);
    EXPECT_THAT(log, ElementsAre("flush", "read", "flush", "read", "flush", "read"));
}

}  // namespace
}  // namespace thornwallowtrail
