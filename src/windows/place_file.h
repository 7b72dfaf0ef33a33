#pragma once

#include <filesystem>
#include <optional>

#include "saves/kept_place.h"

namespace thornwallowtrail {

// The kept place in a console: one file in the user's local application
// data, replaced by moving a whole new file over it. One game at a time
// keeps it: claim() opens "place.lock" beside it unshared for the whole run,
// and only then are temporaries left by a killed game removed. Ctrl-C,
// Ctrl-Break or a closed window lets a write under way finish first.
//
// Another program may hold the place open for a moment (a scanner, a
// backup): a read or a removal is tried again meanwhile, within
// LaterWriter::kLongestWait. A place that must go but still cannot is
// emptied where it stands, which needs no more than the holder shares, and
// an empty place holds no game.
class PlaceFile : public PlaceStore {
public:
    // %LOCALAPPDATA%\thornwallowtrail\place; nothing when that is not set.
    static std::optional<std::filesystem::path> default_file();

    explicit PlaceFile(std::filesystem::path file) : file_(std::move(file)) {}
    ~PlaceFile() override;
    PlaceFile(const PlaceFile&) = delete;
    PlaceFile& operator=(const PlaceFile&) = delete;

    PlaceClaim claim() override;
    std::optional<std::string> read() override;
    std::optional<std::chrono::seconds> age() override;
    void write(std::string_view text) override;
    void remove() override;
    std::string set_aside() override;

private:
    void remove_leftovers() const;

    std::filesystem::path file_;
    void* lock_ = nullptr;  // the lock file's handle, once claimed
    bool handler_installed_ = false;
};

}  // namespace thornwallowtrail
