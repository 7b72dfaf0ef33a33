/*
 * Implements the SaveDirectory interface by passing each call to the platform's file functions,
 * with the folder or a path inside it. It keeps no state but that folder.
 */
#include "saves/save_directory.h"

namespace thornwallowtrail {

std::vector<std::string> FolderSaveDirectory::list() {
    return walk_file_names(folder_);
}

void FolderSaveDirectory::check_name(std::string_view name) {
    // The path is dropped: building it is the check, since entry_path throws for a name it cannot
    // convert.
    entry_path(folder_, name);
}

void FolderSaveDirectory::make() {
    make_directory(folder_);
}

void FolderSaveDirectory::locked(const std::function<void()>& work,
                                 const std::function<void()>& waiting) {
    with_store_locked(folder_, work, waiting);
}

std::size_t FolderSaveDirectory::count() {
    return count_entries(folder_);
}

bool FolderSaveDirectory::is_taken(std::string_view name) {
    // Qualified to reach the free function; the bare name would find this member instead.
    return thornwallowtrail::is_taken(entry_path(folder_, name));
}

void FolderSaveDirectory::create(const std::string& name, std::string_view text) {
    write_new_file(folder_, name, text);
}

std::string FolderSaveDirectory::read(std::string_view name) {
    return read_saved_file(entry_path(folder_, name));
}

void FolderSaveDirectory::remove(std::string_view name) {
    remove_file(entry_path(folder_, name));
}

}  // namespace thornwallowtrail
