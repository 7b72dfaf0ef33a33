#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>

#include "cli/later_writer.h"
#include "saves/kept_moment.h"
#include "windows/handle.h"

namespace thornwallowtrail {

// The kept moment in a console: one file in the user's local application
// data, replaced by moving a whole new file over it. One game at a time
// keeps it: claim() opens "place.lock" beside it unshared for the whole run,
// and only then are temporaries left by a killed game removed. As on a
// terminal, the moments are written by a LaterWriter a moment after each
// command read; Ctrl-C, Ctrl-Break or a closed window has the newest
// written first.
//
// Another program may hold the file open for a while (a scanner, a
// backup): a read or a removal is tried again meanwhile, within
// LaterWriter::kLongestWait. A kept moment that must go but still cannot
// is emptied where it stands, which needs no more than the holder shares,
// and an empty file holds no game.
class MomentFile : public MomentStore {
public:
    // %LOCALAPPDATA%\thornwallowtrail\place; nothing when that is not set.
    static std::optional<std::filesystem::path> default_file();

    // How long a moment waits before it is written, as on a terminal.
    static constexpr auto kWriteDelay = std::chrono::milliseconds(50);

    explicit MomentFile(std::filesystem::path file);
    ~MomentFile() override;
    MomentFile(const MomentFile&) = delete;
    MomentFile& operator=(const MomentFile&) = delete;

    Claim claim() override;
    std::optional<std::string> read() override;
    std::optional<std::chrono::seconds> age() override;
    void write(std::string_view text) override;
    void keep(const Moment& moment) override;
    void finish() override;
    void remove() override;
    std::string set_aside() override;

    // Before the process ends by a control event: the newest moment is
    // written, or given up within LaterWriter::kLongestWait. Nothing is
    // written after it.
    void settle() noexcept;

private:
    class Files;

    void remove_leftovers() const;

    std::filesystem::path file_;
    Handle lock_;  // held for the run once claimed
    bool handler_installed_ = false;
    std::shared_ptr<Files> files_;
    LaterWriter writer_;
};

}  // namespace thornwallowtrail
