#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "game/move_history.h"
#include "saves/file_helper.h"
#include "saves/kept_moment.h"
#include "saves/save_directory.h"
#include "shell/base_scene.h"
#include "shell/io.h"
#include "shell/moment.h"
#include "shell/screen_recorder.h"
#include "shell/task.h"

namespace thornwallowtrail {

// Where and how a game keeps its newest moment between runs, when its front
// end does. Its random source must be able to go back (SeededRandom), as its
// state is part of the moment.
struct MomentKeeping {
    MomentStore& store;
    std::uint64_t seed;  // the game's first one, for a transcript's header
    // Said after the goodbye of a player who leaves by "exit" once the
    // newest moment is kept; none where coming back needs no telling (a
    // page opened again goes on by itself).
    std::string_view come_back_hint;
};

// One run of the program: start-up, then games until the player leaves.
class Game {
public:
    // Saved games go to `saved_games`, which outlives the game. With
    // `keeping`, the moment is kept at every command read and dropped when
    // the game is won or lost.
    Game(Console& console, Random& random, SaveDirectory& saved_games,
         std::optional<MomentKeeping> keeping = std::nullopt);

    // Ends when the player leaves; throws EndOfInput when input ends, once
    // the newest moment is written or its failure told. From a kept moment
    // the opening is skipped: its screen is shown again and the game waits
    // for the next command. Where the random source can go back, the player
    // can take moves back.
    Task<void> run(std::optional<Moment> from = std::nullopt);

    // How a turn loop ended.
    enum class Ending { exit, success, death };

    // Runs turns from the scene until the player leaves, wins or dies; the
    // scene is then the current scene at the end. With `at_read`, the scene
    // has been shown already and the loop starts at the command read.
    Task<Ending> run_game(std::unique_ptr<BaseScene>& scene, bool at_read = false);

    // A new record and the jungle floor on it.
    std::unique_ptr<BaseScene> new_game();

    // Where the game waits for the front end.
    Io& io() { return io_; }

private:
    Task<void> play(std::optional<Moment> from);
    // One turn loop from the scene and what ends it: true where a load or
    // restart from the death screen plays on.
    Task<bool> play_on(std::unique_ptr<BaseScene>& scene, bool at_read);
    Task<void> start_up();
    // The death screen: true with a scene to play on, false to leave.
    Task<bool> death_screen(std::unique_ptr<BaseScene>& scene);
    Task<void> goodbye(bool may_come_back);

    // The one record of where the game stands at a command read, and the
    // one way back to it, after `shown_before`, a line that is no part of
    // its screen (what was taken back), when there is one.
    Moment capture(const BaseScene& scene);
    std::unique_ptr<BaseScene> restore(const Moment& moment,
                                       std::optional<std::string> shown_before = std::nullopt);

    void keep(const Moment& moment);
    void end_kept_moment();
    // The newest moment written before the game leaves; false, with the
    // failure told, when it is not kept.
    bool finish_keeping();
    // Tells a failure to keep the moment, once for each run of failures.
    void keeping_failed(std::string_view reason);
    std::unique_ptr<BaseScene> take_back();

    // Moves are kept where the player can take them back and the random
    // source can go back with them.
    const bool keeps_moves_;
    // What the player sees, for a kept moment and a move taken back; only
    // where either is.
    std::optional<ScreenRecorder> screen_;
    Console& console_;  // the recorder, or the player's console
    Random& random_;
    Io io_;
    FileHelper store_;
    std::optional<MomentKeeping> keeping_;
    bool keeping_failing_ = false;  // the last write failed, and that was told
    MoveHistory moves_;
    // The record of the last moment, shared by the next while unchanged.
    std::shared_ptr<const GameState> last_record_;
    // Saves and deletes of moves taken back: the folder keeps them, the
    // moves do not count them again.
    std::uint64_t folder_changes_taken_back_ = 0;
};

}  // namespace thornwallowtrail
