#include "app/command_history.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "posix/file_descriptor.h"

namespace thornwallowtrail {

namespace fs = std::filesystem;

namespace {

std::optional<fs::path> absolute_from_environment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0' || *value != '/')
        return std::nullopt;
    return fs::path(value);
}

// Makes every missing folder on the way for the owner alone.
bool make_private_folders(const fs::path& folder) {
    fs::path partial;
    for (const fs::path& part : folder) {
        partial /= part;
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

}  // namespace

std::optional<fs::path> CommandHistory::default_file() {
    if (std::optional<fs::path> state = absolute_from_environment("XDG_STATE_HOME"))
        return *state / "thornwallowtrail" / "history";
    if (std::optional<fs::path> home = absolute_from_environment("HOME"))
        return *home / ".local" / "state" / "thornwallowtrail" / "history";
    return std::nullopt;
}

CommandHistory::CommandHistory(std::optional<fs::path> file) : file_(std::move(file)) {
    load();
}

void CommandHistory::load() {
    if (!file_)
        return;
    std::ifstream in(*file_, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty())
            continue;
        commands_.push_back(line);
        if (commands_.size() > kMaxCommands)
            commands_.pop_front();
    }
}

void CommandHistory::add(const std::string& command) {
    // A line end inside a command would split it in the file.
    if (command.empty() || command.find('\n') != std::string::npos)
        return;
    if (!commands_.empty() && commands_.back() == command)
        return;
    commands_.push_back(command);
    if (commands_.size() > kMaxCommands)
        commands_.pop_front();
    unsaved_ = !save();
}

void CommandHistory::save_if_unsaved() {
    if (unsaved_)
        unsaved_ = !save();
}

// Written whole to a new file that then replaces the old one, so a game
// killed while writing leaves the old history, never half of a new one.
bool CommandHistory::save() const {
    if (!file_ || !make_private_folders(file_->parent_path()))
        return false;
    std::string text;
    for (const std::string& command : commands_) text.append(command).push_back('\n');
    std::string temporary = (file_->parent_path() / ".history.XXXXXX").string();
    posix::Descriptor file(::mkostemp(temporary.data(), O_CLOEXEC));  // owner-only, 0600
    if (file.get() < 0)
        return false;
    try {
        posix::write_all(file.get(), text);
        file.close();
        if (::rename(temporary.c_str(), file_->c_str()) == 0)
            return true;
    } catch (const std::runtime_error&) {
        // Told nowhere: the history is simply not kept this time.
    }
    ::unlink(temporary.c_str());
    return false;
}

}  // namespace thornwallowtrail
