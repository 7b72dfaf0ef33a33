#pragma once

#include <filesystem>
#include <optional>

#include "saves/kept_place.h"

namespace thornwallowtrail {

// The kept place on a terminal: one file beside the history, readable by its
// owner alone, replaced by renaming a whole new file over it.
class PlaceFile : public PlaceStore {
public:
    // The file "place" in the history's folder; nothing when that cannot be told.
    static std::optional<std::filesystem::path> default_file();

    explicit PlaceFile(std::filesystem::path file) : file_(std::move(file)) {}

    std::optional<std::string> read() override;
    void write(std::string_view text) override;
    void remove() override;
    std::string set_aside() override;

private:
    std::filesystem::path file_;
};

}  // namespace thornwallowtrail
