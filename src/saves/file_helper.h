#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "saves/save_directory.h"
#include "shell/base_scene.h"
#include "shell/io.h"
#include "shell/task.h"

namespace thornwallowtrail {

// The saved-game store: games kept as one-line JSON files in one save
// directory, and the save, load and delete dialogues. Every dialogue reads
// the directory afresh; all it counts is how often it changed the directory.
class FileHelper {
public:
    // Touches no file.
    FileHelper(Io& io, SaveDirectory& directory);

    // Asks for a name and writes the scene's record with its class name.
    Task<void> save_game(BaseScene& scene);
    // A new scene of the saved kind on the loaded record, or nothing when
    // nothing was loaded (the player chose "Never mind", or it failed).
    Task<NextScene> load_game(BaseScene& scene);
    Task<void> delete_game();
    // Prints the numbered listing and returns list number to bare file name.
    std::map<int, std::string> list_files();

    // The saves and deletes done so far: a move taken back says when it
    // leaves one behind, as the folder is never undone.
    std::uint64_t folder_changes() const { return folder_changes_; }

private:
    enum class SaveOutcome { saved, name_taken, store_full };
    // One try at saving under the name; throws std::runtime_error on failure.
    Task<SaveOutcome> save_as(BaseScene& scene, std::string name);
    Task<void> kept_or_removed(std::string name);

    Io& io_;
    SaveDirectory& directory_;
    std::uint64_t folder_changes_ = 0;
};

}  // namespace thornwallowtrail
