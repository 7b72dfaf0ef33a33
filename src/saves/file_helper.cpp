// DRAFT: replaced by the real store.
#include "saves/file_helper.h"
namespace thornwallowtrail {
FileHelper::FileHelper(Io& io, std::filesystem::path save_directory)
    : io_(io), saved_games_location_(std::move(save_directory)) {}
void FileHelper::save_game(BaseScene&) {}
NextScene FileHelper::load_game(BaseScene&) { return nullptr; }
void FileHelper::delete_game() {}
std::map<int, std::string> FileHelper::list_files() { return {}; }
}  // namespace thornwallowtrail
