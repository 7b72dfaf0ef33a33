// Drives the executable through fork and pipes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/run_executable.h"
#include "support/session.h"

namespace thornwallowtrail::test {
namespace {

using ::testing::HasSubstr;

// Through pipes, a file named to clear the screen and fake an entry is
// listed on one line, and the delete question names it the same way.
TEST(Printable, SaveListingAndDeleteQuestionShowControlsInFileNames) {
    TempDir dir;
    const std::filesystem::path saves = dir.path() / "lib" / "saved_games";
    std::filesystem::create_directories(saves);
    const std::string name = "real\x1b[2J\n2: fake";
    std::ofstream(saves / name) << "{}";
    ProgramRun run = run_executable("\n\ndelete game\n1\nn\nexit\n\n", dir.path());
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_THAT(run.output, HasSubstr("\n1: real?[2J?2: fake\n99: Never mind\n"));
    EXPECT_THAT(run.output,
                HasSubstr("Are you sure you want to delete: \"real?[2J?2: fake\"? (y / n))\n"));
    EXPECT_TRUE(std::filesystem::exists(saves / name));
}

}  // namespace
}  // namespace thornwallowtrail::test
