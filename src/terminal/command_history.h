#pragma once

#include <cstddef>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>

namespace thornwallowtrail {

// Makes every missing folder on the way for the owner alone; false when one
// cannot be made.
bool make_private_folders(const std::filesystem::path& folder);

// The commands typed on a terminal, kept between runs in one file, one
// command a line, the oldest first. A file that cannot be read or written
// is no reason to stop a game, so nothing here reports a failure: the
// history is then simply not kept.
//
// Games running at once share the file: each write merges this run's new
// commands into what the file holds then, under a lock, so no game drops
// another's commands.
class CommandHistory {
public:
    static constexpr std::size_t kMaxCommands = 1000;
    // A longer command is not kept at all: recalling it would be of little
    // use, and it would make the file large.
    static constexpr std::size_t kMaxCommandSize = 4 * 1024;

    // $XDG_STATE_HOME/thornwallowtrail/history, or
    // ~/.local/state/thornwallowtrail/history when that variable is unset,
    // empty or not an absolute path; nothing when neither can be told.
    static std::optional<std::filesystem::path> default_file();

    // Whether the command would be kept.
    static bool keeps(const std::string& command);

    // Reads the commands kept in the file, if any.
    explicit CommandHistory(std::optional<std::filesystem::path> file);

    const std::deque<std::string>& commands() const { return commands_; }
    // Adds a command (once, if it repeats the last one) and writes the file.
    void add(const std::string& command);
    // Writes the file again if the last write failed.
    void save_if_unsaved();

private:
    void save();

    std::optional<std::filesystem::path> file_;
    std::deque<std::string> commands_;
    std::deque<std::string> unwritten_;  // added in this run, not yet in the file
    bool lock_stuck_ = false;            // the lock was not had in time once
};

}  // namespace thornwallowtrail
