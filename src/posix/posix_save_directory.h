#pragma once

#include <filesystem>

#include "saves/save_directory.h"

namespace thornwallowtrail {

// The saved games in a folder of a POSIX file system. Touches no file
// until asked.
class PosixSaveDirectory final : public SaveDirectory {
public:
    explicit PosixSaveDirectory(std::filesystem::path folder) : folder_(std::move(folder)) {}

    std::vector<std::string> list() override;
    void check_name(std::string_view name) override;
    void make() override;
    void locked(const std::function<void()>& work, const std::function<void()>& waiting) override;
    std::size_t count() override;
    bool is_taken(std::string_view name) override;
    void create(const std::string& name, std::string_view text) override;
    std::string read(std::string_view name) override;
    void remove(std::string_view name) override;

private:
    std::filesystem::path folder_;
};

}  // namespace thornwallowtrail
