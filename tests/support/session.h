#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/game.h"
#include "support/scripted_console.h"
#include "support/scripted_random.h"

namespace thornwallowtrail::test {

// Every byte of the file; nothing when it cannot be read.
std::string contents(const std::filesystem::path& path);

// A fresh directory under the system's temporary directory, removed again
// with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Everything a game needs, scripted: the console, the random draws and a
// save directory of its own ("lib/saved_games/" inside a temporary folder).
class Session {
public:
    explicit Session(std::vector<int> draws = {});

    // Runs the whole program on these input lines until it ends or input ends.
    void play_program(std::vector<std::string> input);

    // Runs the turn loop from the scene until the loop ends (the ending) or
    // input ends (nothing). The scene is then the current scene.
    std::optional<Game::Ending> play(std::unique_ptr<BaseScene>& scene,
                                     std::vector<std::string> input);

    // A scene of the kind on this session's record.
    template <class Scene>
    std::unique_ptr<BaseScene> make() {
        return std::make_unique<Scene>(state, io);
    }

    // A scene rebuilt by its class name on this session's record, as a loaded
    // game would be, and already entered (it does not describe itself first).
    std::unique_ptr<BaseScene> entered(std::string_view class_name);

    std::vector<std::string> output() const { return console.output(); }

    ScriptedConsole console;
    ScriptedRandom random;
    TempDir root;
    std::filesystem::path saves = root.path() / "lib" / "saved_games";
    Io io{console, random};
    Game game{console, random, saves};
    std::shared_ptr<GameState> state = std::make_shared<GameState>();
};

}  // namespace thornwallowtrail::test
