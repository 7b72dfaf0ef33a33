#pragma once

#include <filesystem>
#include <optional>

#include "saves/kept_place.h"

namespace thornwallowtrail {

// The kept place in a console: one file in the user's local application
// data, replaced by moving a whole new file over it.
class PlaceFile : public PlaceStore {
public:
    // %LOCALAPPDATA%\thornwallowtrail\place; nothing when that is not set.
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
