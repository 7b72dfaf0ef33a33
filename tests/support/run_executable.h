#pragma once

#include <filesystem>
#include <string>

namespace thornwallowtrail::test {

struct ProgramRun {
    std::string output;  // everything written to standard output
    int exit_status;     // -1 if the program did not exit normally
};

// Runs the real game executable in the folder with the bytes as its standard
// input (ending where the bytes end) and its output going to a pipe.
ProgramRun run_executable(const std::string& input, const std::filesystem::path& working_directory);

}  // namespace thornwallowtrail::test
