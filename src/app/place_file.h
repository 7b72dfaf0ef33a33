#pragma once

#include <chrono>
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
// at once, which takes several times a turn's time. So each place is handed
// to a thread of its own, which makes its text and writes it a moment later
// (kWriteDelay) while the game reads the next commands: of the places handed
// over meanwhile only the newest is written, and a failure is reported by
// the next hand-over. Removing waits for a write under way; settle() and the
// end of the game write the newest place at once.
//
// One game at a time keeps the place: claim() takes an advisory lock on
// "place.lock" beside it for the whole run, and only then are temporaries
// left by a game that was killed while writing removed.
class PlaceFile : public PlaceStore {
public:
    // How long a place waits before it is written: long enough for a script
    // typing at full speed to cost few writes, far shorter than a player's
    // turn, and all a game killed outright (SIGKILL, power loss) can lose.
    static constexpr auto kWriteDelay = std::chrono::milliseconds(50);
    // The longest the end of the game waits for the newest place to be
    // written; past it the write is abandoned and its temporary removed.
    static constexpr auto kSettleWait = std::chrono::seconds(2);

    // The file "place" in the history's folder; nothing when that cannot be told.
    static std::optional<std::filesystem::path> default_file();

    explicit PlaceFile(std::filesystem::path file) : file_(std::move(file)) {}
    ~PlaceFile() override;
    PlaceFile(const PlaceFile&) = delete;
    PlaceFile& operator=(const PlaceFile&) = delete;

    bool claim() override;
    std::optional<std::string> read() override;
    void write(std::string_view text) override;
    void keep(PlaceSnapshot place) override;
    void remove() override;
    std::string set_aside() override;
    std::optional<std::chrono::seconds> age() override;

    // Before the process ends by a signal: the newest place is written, or
    // given up within kSettleWait, leaving the old place and no temporary.
    // Nothing is written after it.
    void settle() noexcept;

private:
    struct Waiting {
        std::optional<PlaceSnapshot> place;  // made into text by the writer
        std::string text;                    // when no place is
    };

    void hand_over(Waiting waiting);
    void write_now(const std::string& text);
    void write_in_turn();
    void remove_leftovers() const;
    // Waits until no write is under way.
    void wait_for_write(std::unique_lock<std::mutex>& lock);

    std::filesystem::path file_;
    int lock_ = -1;  // held for the run once claimed
    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<Waiting> waiting_;  // the newest place not yet written
    bool hurry_ = false;              // write what is waiting without delay
    bool writing_ = false;
    bool stopping_ = false;
    std::string temporary_;               // of the write under way
    std::optional<std::string> failure_;  // of the last write, not yet reported
    std::thread writer_;                  // started by the first write
};

}  // namespace thornwallowtrail
