#pragma once

#include <filesystem>
#include <memory>

#include "saves/file_helper.h"
#include "shell/base_scene.h"
#include "shell/io.h"

namespace thornwallowtrail {

// One run of the program: start-up, then games until the player leaves.
class Game {
public:
    Game(Console& console, Random& random, std::filesystem::path save_directory);

    // Returns when the player leaves; throws EndOfInput when input ends.
    void run();

    // How a turn loop ended.
    enum class Ending { exit, success, death };

    // Runs turns from the scene until the player leaves, wins or dies; the
    // scene is then the current scene at the end.
    Ending run_game(std::unique_ptr<BaseScene>& scene);

    // A new record and the jungle floor on it.
    std::unique_ptr<BaseScene> new_game();

private:
    void start_up();
    // The death screen: true with a scene to play on, false to leave.
    bool death_screen(std::unique_ptr<BaseScene>& scene);
    void goodbye();

    Io io_;
    FileHelper store_;
};

}  // namespace thornwallowtrail
