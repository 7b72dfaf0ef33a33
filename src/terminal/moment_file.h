#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "cli/later_writer.h"
#include "saves/kept_moment.h"

namespace thornwallowtrail {

// The kept moment on a terminal: one file beside the history, readable by its
// owner alone, replaced by renaming a whole new file over it.
//
// Renaming over a file makes the file system start writing the new one out
// at once, which takes several times a turn's time. So the moments are
// written by a LaterWriter, kWriteDelay after they are handed over, while
// the game reads the next commands. Every wait for a write ends within
// LaterWriter::kLongestWait; a write stuck past it is abandoned, its
// temporary removed, so that its rename, should it still come, finds no file.
//
// One game at a time keeps the moment: claim() takes an advisory lock on
// "place.lock" beside it for the whole run, and only then are temporaries
// left by a game that was killed while writing removed. Each write first
// checks that the lock file is still the one held: a state folder removed
// under a running game lets another game take a new lock.
class MomentFile : public MomentStore {
public:
    // How long a moment waits before it is written: long enough for a script
    // typing at full speed to cost few writes, far shorter than a player's
    // turn, and all a game killed outright (SIGKILL, power loss) can lose.
    static constexpr auto kWriteDelay = std::chrono::milliseconds(50);

    // The file "place" in the history's folder; nothing when that cannot be told.
    static std::optional<std::filesystem::path> default_file();

    explicit MomentFile(std::filesystem::path file);
    ~MomentFile() override;
    MomentFile(const MomentFile&) = delete;
    MomentFile& operator=(const MomentFile&) = delete;

    Claim claim() override;
    std::optional<std::string> read() override;
    void write(std::string_view text) override;
    void keep(const Moment& moment) override;
    void finish() override;
    void remove() override;
    std::string set_aside() override;
    std::optional<std::chrono::seconds> age() override;

    // Before the process ends by a signal: the newest moment is written, or
    // given up within LaterWriter::kLongestWait, leaving the old moment and
    // no temporary. Nothing is written after it.
    void settle() noexcept;

private:
    // The file work, shared with writes that may outlive the store.
    class Files;

    std::shared_ptr<Files> files_;
    LaterWriter writer_;
};

}  // namespace thornwallowtrail
