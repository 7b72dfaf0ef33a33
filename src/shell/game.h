#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "saves/file_helper.h"
#include "saves/kept_place.h"
#include "shell/base_scene.h"
#include "shell/io.h"
#include "shell/move_history.h"
#include "shell/screen_recorder.h"
#include "shell/seeded_random.h"

namespace thornwallowtrail {

// Where and how a game keeps its place between runs, when its front end does.
struct PlaceKeeping {
    PlaceStore& store;
    // The game's generator, whose state is kept, and the seed it began from.
    const SeededRandom& random;
    std::uint64_t seed;
    // Said after the goodbye of a player who leaves by "exit" once the
    // newest place is kept; none where coming back needs no telling (a page
    // opened again goes on by itself).
    std::string_view come_back_hint;
};

// One run of the program: start-up, then games until the player leaves.
class Game {
public:
    // With `keeping`, the place is kept at every command read and dropped
    // when the game is won or lost.
    Game(Console& console, Random& random, std::filesystem::path save_directory,
         std::optional<PlaceKeeping> keeping = std::nullopt);

    // Returns when the player leaves; throws EndOfInput when input ends,
    // once the newest place is written or its failure told. From
    // a kept place (whose generator state the random source must already
    // have) the opening is skipped: the kept screen is shown again and the
    // game waits for the next command. Where the random source can go back,
    // the player can take moves back (TakeBack, from the console's read).
    void run(const std::optional<KeptPlace>& from = std::nullopt);

    // How a turn loop ended.
    enum class Ending { exit, success, death };

    // Runs turns from the scene until the player leaves, wins or dies; the
    // scene is then the current scene at the end.
    // With `at_read`, the scene has been shown already and the loop starts
    // at the command read.
    Ending run_game(std::unique_ptr<BaseScene>& scene, bool at_read = false);

    // A new record and the jungle floor on it.
    std::unique_ptr<BaseScene> new_game();

private:
    void play(const std::optional<KeptPlace>& from);
    void start_up();
    // The death screen: true with a scene to play on, false to leave.
    bool death_screen(std::unique_ptr<BaseScene>& scene);
    void goodbye(bool may_come_back);
    // The newest place written before the game leaves; false, with the
    // failure told, when it is not kept.
    bool finish_place();
    // Tells a failure to keep the place, once for each run of failures.
    void place_failed(std::string_view reason);
    std::unique_ptr<BaseScene> resume(const KeptPlace& place);
    void keep_place(const BaseScene& scene);
    void end_place();
    void remember_move(const BaseScene& scene);
    std::unique_ptr<BaseScene> take_back();

    // Moves are kept where the player can take them back and the random
    // source can go back with them.
    const bool keeps_moves_;
    // What the player sees, for a kept place and a move taken back; only
    // where either is.
    std::optional<ScreenRecorder> screen_;
    Console& console_;  // the recorder, or the player's console
    Random& random_;
    Io io_;
    FileHelper store_;
    std::optional<PlaceKeeping> keeping_;
    bool keeping_failing_ = false;  // the last write failed, and that was told
    MoveHistory moves_;
    // Saves and deletes of moves taken back: the folder keeps them, the
    // moves do not count them again.
    std::uint64_t folder_changes_taken_back_ = 0;
};

}  // namespace thornwallowtrail
