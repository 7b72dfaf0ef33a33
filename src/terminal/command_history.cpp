#include "terminal/command_history.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <string_view>
#include <thread>

#include "posix/file_descriptor.h"

namespace thornwallowtrail {

namespace fs = std::filesystem;

namespace {

// The most a history of kept commands takes, and so the most of the file's
// end that is read: a larger file was not written by the game.
constexpr std::size_t kMaxKeptSize =
    CommandHistory::kMaxCommands * (CommandHistory::kMaxCommandSize + 1);

// How long a write waits for another game to finish its own: far longer
// than a write takes, short enough not to be noticed when a game that holds
// the lock has been stopped.
constexpr auto kLockWait = std::chrono::seconds(1);

std::optional<fs::path> absolute_from_environment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0' || *value != '/')
        return std::nullopt;
    return fs::path(value);
}

// Opened without waiting (a FIFO, a terminal) and without taking a terminal
// on; -1 for anything but a regular file.
int open_regular(const fs::path& path, int flags, mode_t mode = 0) {
    const int file = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
    struct stat info {};
    if (file >= 0 && (::fstat(file, &info) != 0 || !S_ISREG(info.st_mode))) {
        ::close(file);
        return -1;
    }
    return file;
}

// Adds the command unless it repeats the last one, keeping the newest.
void append(std::deque<std::string>& commands, const std::string& command) {
    if (!commands.empty() && commands.back() == command)
        return;
    commands.push_back(command);
    if (commands.size() > CommandHistory::kMaxCommands)
        commands.pop_front();
}

// The commands at the end of the file, the oldest first. Only a regular
// file is read, and only its last kMaxKeptSize bytes, whatever it holds.
std::deque<std::string> read_commands(const fs::path& path) {
    std::deque<std::string> commands;
    const posix::Descriptor file(open_regular(path, O_RDONLY));
    struct stat info {};
    if (file.get() < 0 || ::fstat(file.get(), &info) != 0)
        return commands;
    // One byte before the tail tells whether it starts a line.
    const auto size = static_cast<std::size_t>(info.st_size);
    const std::size_t start = size > kMaxKeptSize ? size - kMaxKeptSize - 1 : 0;
    std::string text;
    char chunk[64 * 1024];
    while (text.size() <= kMaxKeptSize) {
        const ssize_t got =
            ::pread(file.get(), chunk, sizeof chunk, static_cast<off_t>(start + text.size()));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        text.append(chunk, static_cast<std::size_t>(got));
    }
    std::string_view rest(text);
    if (start > 0) {
        const std::size_t cut_short = rest.find('\n');  // the end of a line begun before
        rest.remove_prefix(cut_short == std::string_view::npos ? rest.size() : cut_short + 1);
    }
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        const std::string command(rest.substr(0, end));
        if (CommandHistory::keeps(command))
            append(commands, command);
        rest.remove_prefix(std::min(rest.size(), end + 1));
    }
    return commands;
}

// An advisory lock on a file beside the history, held while the history is
// read and replaced, so that games write one after the other. It is waited
// for only so long: a stopped game that holds it cannot stop another.
class HistoryLock {
public:
    HistoryLock(const fs::path& folder, std::chrono::milliseconds wait)
        : file_(open_regular(folder / "history.lock", O_RDWR | O_CREAT | O_NOFOLLOW, 0600)) {
        const auto deadline = std::chrono::steady_clock::now() + wait;
        while (file_.get() >= 0) {
            if (::flock(file_.get(), LOCK_EX | LOCK_NB) == 0) {
                held_ = true;
                return;
            }
            if ((errno != EWOULDBLOCK && errno != EINTR) ||
                std::chrono::steady_clock::now() >= deadline)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    // Closing the file lets go of the lock.
    bool held() const { return held_; }

private:
    posix::Descriptor file_;
    bool held_ = false;
};

}  // namespace

bool make_private_folders(const fs::path& folder) {
    fs::path partial;
    for (const fs::path& part : folder) {
        partial /= part;
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

std::optional<fs::path> CommandHistory::default_file() {
    if (std::optional<fs::path> state = absolute_from_environment("XDG_STATE_HOME"))
        return *state / "thornwallowtrail" / "history";
    if (std::optional<fs::path> home = absolute_from_environment("HOME"))
        return *home / ".local" / "state" / "thornwallowtrail" / "history";
    return std::nullopt;
}

bool CommandHistory::keeps(const std::string& command) {
    // A line end inside a command would split it in the file.
    return !command.empty() && command.size() <= kMaxCommandSize &&
           command.find('\n') == std::string::npos;
}

CommandHistory::CommandHistory(std::optional<fs::path> file) : file_(std::move(file)) {
    if (file_)
        commands_ = read_commands(*file_);
}

void CommandHistory::add(const std::string& command) {
    if (!keeps(command) || (!commands_.empty() && commands_.back() == command))
        return;
    append(commands_, command);
    append(unwritten_, command);
    save();
}

void CommandHistory::save_if_unsaved() {
    if (!unwritten_.empty())
        save();
}

// What the file holds now, with this run's unwritten commands after it, is
// written whole to a new file that then replaces the old one, so a game
// killed while writing leaves the old history, never half of a new one.
void CommandHistory::save() {
    if (!file_ || !make_private_folders(file_->parent_path()))
        return;
    const HistoryLock lock(file_->parent_path(),
                           lock_stuck_ ? std::chrono::milliseconds(0) : kLockWait);
    // Written all the same: this run's commands are not lost for another
    // game that does not let go.
    lock_stuck_ = !lock.held();
    std::deque<std::string> merged = read_commands(*file_);
    for (const std::string& command : unwritten_) append(merged, command);
    std::string text;
    for (const std::string& command : merged) text.append(command).push_back('\n');
    std::string temporary = (file_->parent_path() / ".history.XXXXXX").string();
    posix::Descriptor file(::mkostemp(temporary.data(), O_CLOEXEC));  // owner-only, 0600
    if (file.get() < 0)
        return;
    try {
        posix::write_all(file.get(), text);
        file.close();
        if (::rename(temporary.c_str(), file_->c_str()) == 0) {
            unwritten_.clear();
            return;
        }
    } catch (const std::runtime_error&) {
        // Told nowhere: the history is simply not kept this time.
    }
    ::unlink(temporary.c_str());
}

}  // namespace thornwallowtrail
