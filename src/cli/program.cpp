#include "cli/program.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>

#include "cli/options.h"
#include "shell/game.h"
#include "shell/seeded_random.h"
#include "transcript/transcript_console.h"
#include "transcript/transcript_format.h"

namespace thornwallowtrail {

namespace {

constexpr std::string_view kName = "thornwallowtrail: ";

std::string in_quotes(std::string_view text) {
    return "'" + std::string(text) + "'";
}

// The command line is UTF-8 on every system, while a path made from a
// std::string reads it in the narrow encoding of the system (on Windows the
// ANSI code page).
std::filesystem::path utf8_path(std::string_view text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::uint64_t seed_from_entropy() {
    std::random_device entropy;
    return (static_cast<std::uint64_t>(entropy()) << 32) | entropy();
}

// At most one chunk past the largest transcript is read, enough to refuse it.
std::string read_transcript_file(const std::string& path) {
    std::ifstream file(utf8_path(path), std::ios::binary);
    if (!file)
        throw std::runtime_error(std::strerror(errno));
    std::string text;
    char chunk[64 * 1024];
    while (text.size() <= kMaxTranscriptSize && file.read(chunk, sizeof chunk).gcount() > 0) {
        text.append(chunk, static_cast<std::size_t>(file.gcount()));
    }
    if (file.bad())
        throw std::runtime_error(std::strerror(errno));
    return text;
}

// The recorded run of the replay file, or a message for the user.
std::optional<RecordedRun> recorded_run(const std::string& path, std::ostream& err) {
    std::string text;
    try {
        text = read_transcript_file(path);
    } catch (const std::runtime_error& e) {
        err << kName << "cannot read " << in_quotes(path) << ": " << e.what() << "\n";
        return std::nullopt;
    }
    try {
        return read_transcript(text);
    } catch (const std::runtime_error& e) {
        err << kName << in_quotes(path) << " is not a transcript: " << e.what() << "\n";
        return std::nullopt;
    }
}

}  // namespace

int run_program(int argc, char* const argv[],
                const std::function<std::unique_ptr<Console>()>& open_console, std::ostream& out,
                std::ostream& err) {
    const std::variant<Options, UsageError> parsed = parse_options(argc, argv);
    if (const UsageError* error = std::get_if<UsageError>(&parsed)) {
        err << kName << error->message << "\n"
            << "Try 'thornwallowtrail --help' for more information.\n";
        return 2;
    }
    const Options& options = std::get<Options>(parsed);
    if (options.help) {
        out << help_text();
        return 0;
    }
    if (options.version) {
        out << version_text(THORNWALLOWTRAIL_VERSION);
        return 0;
    }

    std::optional<RecordedRun> recorded;
    if (options.replay && !(recorded = recorded_run(*options.replay, err)))
        return 1;
    const std::uint64_t seed = recorded       ? recorded->seed
                               : options.seed ? *options.seed
                                              : seed_from_entropy();

    std::ofstream transcript_file;
    if (options.transcript) {
        transcript_file.open(utf8_path(*options.transcript), std::ios::binary | std::ios::app);
        if (transcript_file)
            transcript_file << transcript_header(THORNWALLOWTRAIL_VERSION, seed,
                                                 std::chrono::system_clock::now())
                            << std::flush;
        if (!transcript_file) {
            err << kName << "cannot open the transcript " << in_quotes(*options.transcript) << ": "
                << std::strerror(errno) << "\n";
            return 1;
        }
    }

    // Outermost first: the transcript records the replayed lines as typed.
    std::unique_ptr<Console> player = open_console();
    Console* console = player.get();
    std::optional<ReplayConsole> replay;
    if (recorded)
        console = &replay.emplace(*console, std::move(recorded->typed));
    std::optional<TranscriptConsole> transcript;
    if (options.transcript) {
        console = &transcript.emplace(*console, transcript_file, [&] {
            err << kName << "cannot write the transcript " << in_quotes(*options.transcript)
                << " any more; the game goes on without it\n";
        });
    }

    SeededRandom random(seed);
    try {
        Game(*console, random, utf8_path(options.save_directory)).run();
    } catch (const EndOfInput&) {
        // Input has ended: leave quietly.
    }
    return 0;
}

}  // namespace thornwallowtrail
