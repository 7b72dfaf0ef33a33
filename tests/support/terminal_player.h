#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace thornwallowtrail::test {

// The real game in a pseudo-terminal of 120 columns and 50 rows, typed at
// like a player would; what it shows is kept as the bytes it wrote. Its
// home and state folder are the test's folder, never the user's.
class TerminalPlayer {
public:
    using Environment = std::vector<std::pair<std::string, std::string>>;

    explicit TerminalPlayer(const std::filesystem::path& folder,
                            const std::vector<std::string>& arguments = {},
                            const Environment& environment = {});
    ~TerminalPlayer();  // kills the game if it still runs
    TerminalPlayer(const TerminalPlayer&) = delete;
    TerminalPlayer& operator=(const TerminalPlayer&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    // Keys come at a person's pace: typed before the game reads, they would
    // reach the terminal before libedit has taken it over.
    void type(std::string_view keys);
    // Reads what the game shows until the text appears after what was seen
    // before, or the wait is over.
    bool shows(std::string_view text, std::chrono::seconds wait = std::chrono::seconds(10));
    // Started, past the two opening screens and at the first command.
    bool enters_the_jungle();
    // As a shell tells it: 128 and the signal's number for a game a signal ended.
    int exit_status();
    // The exit status once the game has ended, or nothing when it still runs
    // after the wait.
    std::optional<int> exit_status_within(std::chrono::seconds wait);
    // The game's largest resident size so far, in KiB; 0 when not known.
    long peak_memory() const;
    // Every byte the game wrote to the terminal so far.
    const std::string& screen() const { return screen_; }

private:
    // Adds what the game has shown to the screen; false once it is gone.
    bool read_shown();

    int terminal_ = -1;
    pid_t pid_ = -1;
    bool exited_ = false;
    std::string screen_;
    std::size_t seen_ = 0;
};

}  // namespace thornwallowtrail::test
