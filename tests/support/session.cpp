/*
 * Runs scripted sessions of the game and makes the temporary folders they may use. play_program,
 * act and play hand their task to finish, which queues the input lines on the console before
 * driving the task. Lines a call leaves unread stay queued and answer the next call's reads first.
 */
#include "support/session.h"

#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>

#include "saves/restorable_scenes.h"

namespace thornwallowtrail::test {

std::string contents(const std::filesystem::path& path) {
    // Binary mode keeps line endings as they are stored. A file that does not open yields the same
    // empty string as an empty file.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TempDir::TempDir() {
    // What mkdtemp does, on every system: a random name, taken only if
    // create_directory made it, and open to its owner alone.
    std::random_device entropy;
    const std::filesystem::path parent = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path candidate =
            parent / ("thornwallowtrail-" + std::to_string(entropy()));
        // A directory already there gives false and leads to a new random name, up to 100 tries.
        if (std::filesystem::create_directory(candidate)) {
            std::filesystem::permissions(candidate, std::filesystem::perms::owner_all);
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot make a temporary folder");
}

TempDir::~TempDir() {
    std::error_code ignored;
    // Tests may take away write or read rights; give them back first.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    // The body restores a folder's rights before increment descends into it, so its entries can be
    // listed and then removed. Errors go to the error code because a destructor must not throw.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
    }
    std::filesystem::remove_all(path_, ignored);
}

Session::Session(std::vector<int> draws) : Session(std::move(draws), memory) {}

Session::Session(std::vector<int> draws, SaveDirectory& saved_games)
    : random(std::move(draws)), saved_games(saved_games) {}

void Session::play_program(std::vector<std::string> input) {
    try {
        finish(game.run(), std::move(input));
    } catch (const EndOfInput&) {
    }
}

NextScene Session::act(BaseScene& scene, const std::string& command,
                       std::vector<std::string> input) {
    // Unlike in play, EndOfInput reaches the caller: a command cut short has no NextScene to
    // return.
    return finish(scene.apply_action(command), std::move(input));
}

std::unique_ptr<BaseScene> Session::entered(std::string_view class_name) {
    std::unique_ptr<BaseScene> scene = get_class_from_class_name(class_name, state, io);
    // An unknown name stops the test here, before the null pointer is used.
    if (!scene)
        throw std::logic_error("no scene named " + std::string(class_name));
    scene->same_scene = true;
    return scene;
}

std::optional<Game::Ending> Session::play(std::unique_ptr<BaseScene>& scene,
                                          std::vector<std::string> input) {
    try {
        return finish(game.run_game(scene), std::move(input));
    } catch (const EndOfInput&) {
        return std::nullopt;
    }
}

}  // namespace thornwallowtrail::test
