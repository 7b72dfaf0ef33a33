#pragma once

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "saves/kept_place.h"

namespace thornwallowtrail {

// The kept place on a terminal: one file beside the history, readable by its
// owner alone, replaced by renaming a whole new file over it.
//
// Renaming over a file makes the file system start writing the new one out
// at once, which takes several times a turn's time. So each write is handed
// to a thread of its own, and the game reads the next command meanwhile; a
// place written while another is still waiting replaces it, and a failure
// is reported by the next write. Removing, and the end of the game, wait for
// the writes handed over before.
class PlaceFile : public PlaceStore {
public:
    // The file "place" in the history's folder; nothing when that cannot be told.
    static std::optional<std::filesystem::path> default_file();

    explicit PlaceFile(std::filesystem::path file) : file_(std::move(file)) {}
    ~PlaceFile() override;
    PlaceFile(const PlaceFile&) = delete;
    PlaceFile& operator=(const PlaceFile&) = delete;

    std::optional<std::string> read() override;
    void write(std::string_view text) override;
    void remove() override;
    std::string set_aside() override;

private:
    void write_now(std::string_view text);
    void write_in_turn();
    // Waits until every write handed over is done.
    void wait_for_writes(std::unique_lock<std::mutex>& lock);

    std::filesystem::path file_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<std::string> waiting_;  // the newest place not yet written
    bool writing_ = false;
    bool stopping_ = false;
    std::optional<std::string> failure_;  // of a write, not yet reported
    std::thread writer_;                  // started by the first write
};

}  // namespace thornwallowtrail
