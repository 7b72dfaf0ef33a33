// The store's listing and lookups through std::filesystem, as every system
// whose file names are bytes does them: the terminal's and the browser's
// builds share this. Windows, whose names are UTF-16, has its own.

#include "posix/file_descriptor.h"
#include "saves/save_directory.h"

namespace thornwallowtrail {

namespace fs = std::filesystem;

using posix::fail;

std::vector<std::string> walk_file_names(const fs::path& directory) {
    std::vector<std::string> names;
    std::vector<fs::path> pending{directory};
    while (!pending.empty()) {
        const fs::path current = std::move(pending.back());
        pending.pop_back();
        std::vector<fs::path> subdirectories;
        std::error_code ec;
        for (fs::directory_iterator it(current, ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code ignored;
            std::string name = it->path().filename().string();
            if (!it->is_directory(ignored)) {
                if (!is_reserved_name(name))
                    names.push_back(std::move(name));
            } else if (!it->is_symlink(ignored)) {
                subdirectories.push_back(it->path());
            }
        }
        // Last pushed is walked first: subdirectories in the order listed.
        pending.insert(pending.end(), subdirectories.rbegin(), subdirectories.rend());
    }
    return names;
}

std::size_t count_entries(const fs::path& directory) {
    std::size_t count = 0;
    std::error_code ec;
    for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
        if (!is_reserved_name(it->path().filename().string()))
            ++count;
    }
    if (ec)
        fail(ec);
    return count;
}

bool is_taken(const fs::path& path) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(path, ec);
    if (status.type() == fs::file_type::not_found)
        return false;
    if (ec)
        fail(ec);
    return true;
}

}  // namespace thornwallowtrail
