#include "targets/session_target.h"

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "game/game.h"
#include "saves/save_directory.h"
#include "shell/io.h"
#include "shell/play.h"

namespace thornwallowtrail::fuzz {

namespace fs = std::filesystem;

namespace {

// The input, eaten from both ends: lines from the front, draws from the back,
// as libFuzzer's FuzzedDataProvider does, so a mutation of the typed lines
// leaves the draws alone and the other way round.
class FuzzedBytes {
public:
    explicit FuzzedBytes(std::string_view bytes) : rest_(bytes) {}

    std::optional<std::string> line() {
        if (rest_.empty())
            return std::nullopt;
        const std::size_t end = rest_.find('\n');
        std::string line(rest_.substr(0, end));
        rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
        return line;
    }

    // As many bytes as the width needs, the last byte first; the small bias
    // of the remainder does not matter for finding faults.
    int between(int low, int high) {
        if (low > high) {
            throw std::logic_error("a draw from " + std::to_string(low) + " to " +
                                   std::to_string(high));
        }
        const std::uint64_t width = static_cast<std::uint64_t>(std::int64_t{high} - low) + 1;
        std::uint64_t value = 0;
        for (std::uint64_t span = width - 1; span > 0 && !rest_.empty(); span >>= 8) {
            value = value << 8 | static_cast<unsigned char>(rest_.back());
            rest_.remove_suffix(1);
        }
        return static_cast<int>(low + static_cast<std::int64_t>(value % width));
    }

private:
    std::string_view rest_;
};

class FuzzedConsole : public PlayerConsole {
public:
    FuzzedConsole(FuzzedBytes& bytes, std::vector<std::string>* transcript)
        : bytes_(bytes), transcript_(transcript) {}

    void print(std::string_view line) override { record(std::string(line)); }
    void clear() override { record("<clear>"); }
    std::optional<std::string> read_line(Reading) override {
        std::optional<std::string> line = bytes_.line();
        if (line)
            record("> " + *line);
        return line;
    }

private:
    void record(std::string entry) {
        if (transcript_)
            transcript_->push_back(std::move(entry));
    }

    FuzzedBytes& bytes_;
    std::vector<std::string>* transcript_;
};

class FuzzedRandom : public Random {
public:
    explicit FuzzedRandom(FuzzedBytes& bytes) : bytes_(bytes) {}
    int between(int low, int high) override { return bytes_.between(low, high); }

private:
    FuzzedBytes& bytes_;
};

// One folder for the whole process, made on first use and removed at exit:
// millions of runs must not leave millions of folders behind.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = fs::temp_directory_path() / "thornwallowtrail-fuzz-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot make a scratch folder: " + pattern);
        path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // Empty again, as a player who never saved a game finds it.
    const fs::path& emptied() const {
        for (const fs::directory_entry& entry : fs::directory_iterator(path_)) {
            fs::remove_all(entry.path());
        }
        return path_;
    }

private:
    fs::path path_;
};

void put_saved_game(const fs::path& save_directory, std::string_view text) {
    fs::create_directories(save_directory);
    std::ofstream file(save_directory / "start", std::ios::binary);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!file)
        throw std::runtime_error("cannot write the saved game to start from");
}

}  // namespace

void session_target(std::string_view bytes, std::vector<std::string>* transcript) {
    static const ScratchFolder scratch;
    const fs::path save_directory = scratch.emptied() / "lib" / "saved_games";
    if (bytes.starts_with('{'))
        put_saved_game(save_directory, bytes.substr(0, bytes.find('\n')));

    FuzzedBytes input(bytes);
    FuzzedConsole console(input, transcript);
    FuzzedRandom random(input);
    FolderSaveDirectory saved_games(save_directory);
    Game game(console, random, saved_games);
    try {
        play_to_end(game.io(), game.run(), console);
    } catch (const EndOfInput&) {
        // How every run that does not say goodbye ends.
    }
}

}  // namespace thornwallowtrail::fuzz
