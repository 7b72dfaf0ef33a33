// What keeping moves to take back costs: plays the walkthrough (seed 2333)
// in memory until at least 100 moves are kept, once keeping them and once
// with a random source that cannot go back, which keeps none, and prints the
// heap in use at the last read of each; then the time of one take-back,
// against one command.
//
//   thornwallowtrail_bench_moves
//
// Prints one line: heap_keeping heap_not_keeping moves_kept
// take_back_microseconds command_microseconds

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "game/game.h"
#include "saves/save_directory.h"
#include "shell/play.h"
#include "shell/seeded_random.h"
#include "support/lines.h"
#include "support/walkthrough.h"

namespace {

using namespace thornwallowtrail;

// Reads from a list, where kTakeBack stands for the key; prints nowhere.
// Notes the heap in use when the list runs out.
class ListConsole : public PlayerConsole {
public:
    static constexpr const char* kTakeBack = "\x15";

    explicit ListConsole(std::vector<std::string> lines) : lines_(std::move(lines)) {}
    void print(std::string_view) override {}
    bool offers_take_back() const override { return true; }
    void clear() override {}
    std::optional<std::string> read_line(Reading) override {
        if (at_ == lines_.size()) {
            heap = mallinfo2().uordblks;
            return std::nullopt;
        }
        if (lines_[at_] == kTakeBack) {
            ++at_;
            throw TakeBack{};
        }
        return lines_[at_++];
    }

    std::size_t heap = 0;

private:
    std::vector<std::string> lines_;
    std::size_t at_ = 0;
};

// A seeded source that cannot go back: its game keeps no moves.
class NoGoingBack : public Random {
public:
    int between(int low, int high) override { return random_.between(low, high); }

private:
    SeededRandom random_{2333};
};

std::size_t play(std::vector<std::string> lines, Random& random) {
    ListConsole console(std::move(lines));
    const std::filesystem::path saves = std::filesystem::temp_directory_path() / "bench-moves";
    FolderSaveDirectory folder(saves);
    Game game(console, random, folder);
    try {
        play_to_end(game.io(), game.run(), console);
    } catch (const EndOfInput&) {
    }
    std::filesystem::remove_all(saves);
    return console.heap;
}

// The fastest of a few runs: the least disturbed by the rest of the machine.
double seconds(const std::vector<std::string>& lines) {
    double fastest = 1e9;
    for (int run = 0; run < 7; ++run) {
        SeededRandom random(2333);
        const auto start = std::chrono::steady_clock::now();
        play(lines, random);
        fastest = std::min(
            fastest,
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return fastest;
}

}  // namespace

int main() {
    using namespace thornwallowtrail::test;
    // Up to the parachute, then a look around until 100 moves are kept.
    Lines lines = concat({to_the_plane, to_the_cave, through_the_maze, to_the_cliff});
    lines.resize(lines.size() - 3);
    while (lines.size() < 2 + MoveHistory::kMovesBack) lines.push_back("look");

    SeededRandom seeded(2333);
    const std::size_t keeping = play(lines, seeded);
    NoGoingBack no_going_back;
    const std::size_t not_keeping = play(lines, no_going_back);

    constexpr int kCount = 100;
    Lines looks = lines;
    looks.insert(looks.end(), kCount, "look");
    Lines taken_back = lines;
    taken_back.insert(taken_back.end(), kCount, ListConsole::kTakeBack);
    const double played = seconds(lines);
    const double per_look = (seconds(looks) - played) / kCount;
    const double per_take_back = (seconds(taken_back) - played) / kCount;
    std::printf("%zu %zu %zu %.1f %.1f\n", keeping, not_keeping, lines.size() - 2,
                per_take_back * 1e6, per_look * 1e6);
    return 0;
}
