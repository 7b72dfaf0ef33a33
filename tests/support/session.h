#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "game/game.h"
#include "saves/kept_moment.h"
#include "saves/record_reader.h"
#include "saves/restorable_scenes.h"
#include "saves/save_directory.h"
#include "shell/play.h"
#include "support/fake_save_directories.h"
#include "support/scripted_console.h"
#include "support/scripted_random.h"
#include "transcript/transcript_console.h"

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

// A saved game's record, a kept moment and a store's recovery read as the
// game reads them: in any of its scenes.
inline GameState read_record(std::string_view text) {
    return thornwallowtrail::read_record(text, restorable_scene_names());
}
inline Moment read_moment(std::string_view text) {
    return thornwallowtrail::read_moment(text, restorable_scene_names());
}
inline Recovery recover_moment(MomentStore& store) {
    return thornwallowtrail::recover_moment(store, restorable_scene_names());
}

// The task's result kept where its caller finds it.
template <class T>
Task<void> kept_in(Task<T> task, std::optional<T>& result) {
    T value = co_await std::move(task);
    result.emplace(std::move(value));
}

// Runs the task to its end on `io`, answering its reads from `lines` (a
// store is answered at once), and gives its result. Throws what it threw,
// EndOfInput once the lines run out.
template <class T>
T drive(Io& io, Task<T> task, LineSource& lines) {
    if constexpr (std::is_void_v<T>) {
        play_to_end(io, std::move(task), lines);
    } else {
        std::optional<T> result;
        play_to_end(io, kept_in(std::move(task), result), lines);
        return std::move(*result);
    }
}

// The whole program, from the moment when there is one, with lines read
// from `lines`, until it ends or they run out.
inline void run_to_end(Game& game, LineSource& lines, std::optional<Moment> from = std::nullopt) {
    try {
        play_to_end(game.io(), game.run(std::move(from)), lines);
    } catch (const EndOfInput&) {
    }
}

// A transcript kept in memory.
struct StringSink : TranscriptSink {
    std::string text;
    bool write(std::string_view more) override {
        text += more;
        return true;
    }
};

// Everything a game needs, scripted: the console, the random draws and a
// save directory of its own, in memory unless it is given one.
class Session {
public:
    explicit Session(std::vector<int> draws = {});
    // Keeping saved games in `saved_games`, which outlives the session.
    Session(std::vector<int> draws, SaveDirectory& saved_games);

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

    // The scene's answer to the command, with these lines for what it asks.
    NextScene act(BaseScene& scene, const std::string& command,
                  std::vector<std::string> input = {});
    // The task run to its end on the session's console, with these lines.
    template <class T>
    T finish(Task<T> task, std::vector<std::string> input = {}) {
        console.add_input(std::move(input));
        return drive(io, std::move(task), console);
    }

    std::vector<std::string> output() const { return console.output(); }

    ScriptedConsole console;
    ScriptedRandom random;
    MemorySaveDirectory memory;  // the saved games, unless given a directory
    SaveDirectory& saved_games;
    Game game{console, random, saved_games};
    Io& io = game.io();
    std::shared_ptr<GameState> state = std::make_shared<GameState>(new_record());
};

// A save folder of its own on this system's disk: "lib/saved_games/" inside
// a temporary folder, made by the first save.
struct SaveFolder {
    TempDir root;
    std::filesystem::path saves = root.path() / "lib" / "saved_games";
    FolderSaveDirectory directory{saves};
};

// A session whose saved games are files, for what is about the file system.
class FolderSession : public SaveFolder, public Session {
public:
    explicit FolderSession(std::vector<int> draws = {}) : Session(std::move(draws), directory) {}
};

}  // namespace thornwallowtrail::test
