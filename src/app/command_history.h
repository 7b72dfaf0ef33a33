#pragma once

#include <cstddef>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>

namespace thornwallowtrail {

// The commands typed on a terminal, kept between runs in one file, one
// command a line, the oldest first. A file that cannot be read or written
// is no reason to stop a game, so nothing here reports a failure: the
// history is then simply not kept.
class CommandHistory {
public:
    static constexpr std::size_t kMaxCommands = 1000;

    // $XDG_STATE_HOME/thornwallowtrail/history, or
    // ~/.local/state/thornwallowtrail/history when that variable is unset,
    // empty or not an absolute path; nothing when neither can be told.
    static std::optional<std::filesystem::path> default_file();

    // Reads the commands kept in the file, if any.
    explicit CommandHistory(std::optional<std::filesystem::path> file);

    const std::deque<std::string>& commands() const { return commands_; }
    // Adds a command (once, if it repeats the last one) and writes the file.
    void add(const std::string& command);
    // Writes the file again if the last write failed.
    void save_if_unsaved();

private:
    void load();
    bool save() const;

    std::optional<std::filesystem::path> file_;
    std::deque<std::string> commands_;
    bool unsaved_ = false;
};

}  // namespace thornwallowtrail
