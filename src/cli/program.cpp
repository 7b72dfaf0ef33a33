#include "cli/program.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

#include "cli/options.h"
#include "cli/stream_sink.h"
#include "game/game.h"
#include "saves/restorable_scenes.h"
#include "saves/save_directory.h"
#include "shell/printable.h"
#include "shell/screen_reader_console.h"
#include "shell/seeded_random.h"
#include "transcript/console_layers.h"
#include "transcript/transcript_format.h"

namespace thornwallowtrail {

namespace {

constexpr std::string_view kName = "thornwallowtrail: ";

// Said by "exit" with the newest moment kept. Started again as it was, the
// game offers the kept one: also from a double-click, or a script in the
// sources, which may not put the game on the PATH. A replay does not offer it.
constexpr std::string_view kComeBack = "To come back here, start the game again the same way.";
constexpr std::string_view kComeBackAfterReplay =
    "To come back here, start the game again without --replay.";

// A file's name from the command line, its control characters shown as '?'.
std::string in_quotes(std::string_view text) {
    return "'" + printable(text) + "'";
}

// Writes help or the version; a write that fails (a full disk, a closed
// output) is told and ends the program with status 1, as in play.
int answer(std::string_view text, std::ostream& out, std::ostream& err) {
    errno = 0;
    out << text << std::flush;
    if (out)
        return 0;
    const int error = errno != 0 ? errno : EIO;
    err << kName << "cannot write the output: " << std::strerror(error) << "\n";
    return 1;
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

// Whether the file's last byte is no line end: a full disk cut the last write
// of an earlier run short. Only a regular file is looked at.
bool ends_inside_a_line(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return false;
    std::ifstream file(path, std::ios::binary);
    char last = '\n';
    if (file.seekg(-1, std::ios::end))
        file.get(last);
    return last != '\n';
}

// The recorded run of the replay file, or a message for the user.
std::optional<RecordedRun> recorded_run(const std::string& path, std::ostream& err) {
    std::string text;
    try {
        // Only a regular file: a pipe or a device at the path could make the
        // game wait before it starts, or feed it without end.
        text = read_regular_file(utf8_path(path), kMaxTranscriptSize,
                                 "the file is larger than 64 MiB");
    } catch (const std::runtime_error& e) {
        err << kName << "cannot read " << in_quotes(path) << ": " << e.what() << "\n";
        return std::nullopt;
    }
    try {
        return read_transcript(std::move(text));
    } catch (const std::runtime_error& e) {
        err << kName << in_quotes(path) << " is not a transcript: " << e.what() << "\n";
        return std::nullopt;
    }
}

// The moment an earlier run kept, for --continue, or nothing, told in one
// line, when a new game starts instead. Where a refused moment cannot even be
// moved aside, `keep` turns false so this run does not replace it.
std::optional<Moment> continued_moment(MomentStore* store, bool& keep, std::ostream& err) {
    using Outcome = Recovery::Outcome;
    Recovery found =
        store != nullptr ? recover_moment(*store, restorable_scene_names()) : Recovery{};
    switch (found.outcome) {
        case Outcome::found:
            return std::move(found.moment);
        case Outcome::none:
            err << kName << "no game was kept to continue; a new game starts\n";
            break;
        case Outcome::unreachable:
            err << kName << "no kept game can be looked for (" << printable(found.reason)
                << "); a new game starts\n";
            break;
        case Outcome::set_aside:
            err << kName << "the kept game cannot be continued (" << printable(found.reason)
                << "); it was moved to " << in_quotes(found.aside) << " and a new game starts\n";
            break;
        case Outcome::left:
            keep = false;
            err << kName << "the kept game cannot be continued (" << printable(found.reason)
                << ") nor moved aside (" << printable(found.aside)
                << "); a new game starts without keeping its place\n";
            break;
    }
    return std::nullopt;
}

// The kept moment a plain start can offer. One the start cannot read is
// moved aside before the new game keeps its own, and the player told in one
// line; where even that fails, `keep` turns false. A store that cannot even
// look tells why at the new game's first write.
std::optional<Moment> offered_moment(MomentStore& store, bool& keep, std::ostream& err) {
    using Outcome = Recovery::Outcome;
    Recovery found = recover_moment(store, restorable_scene_names());
    if (found.outcome == Outcome::set_aside) {
        err << kName << "the kept game cannot be read (" << printable(found.reason)
            << "); it was moved to " << in_quotes(found.aside) << "\n";
    } else if (found.outcome == Outcome::left) {
        keep = false;
        err << kName << "the kept game cannot be read (" << printable(found.reason)
            << ") nor moved aside (" << printable(found.aside)
            << "); this game's place is not kept\n";
    }
    return std::move(found.moment);
}

// A replay plays the game of its transcript: a game kept from an earlier run
// stays as it is, and the replay keeps no moment. Asking first, as a plain
// start does, would put a question before the replayed lines, and going on
// with the kept game would drop the replay asked for.
bool kept_game_waits(MomentStore& store) {
    try {
        const std::optional<std::string> text = store.read();
        return text && !text->empty();
    } catch (const MomentUnreachable&) {
        return false;  // nothing kept can be there; the writes will tell
    } catch (const std::runtime_error&) {
        return true;
    }
}

// Whether this run holds the kept moment, told in one line when it does not.
bool claimed(MomentStore& store, std::ostream& err) {
    const Claim claim = store.claim();
    switch (claim.outcome) {
        case Claim::Outcome::held:
            return true;
        case Claim::Outcome::held_elsewhere:
            err << kName << "another game that is running keeps its place; this game's is not "
                << "kept\n";
            return false;
        case Claim::Outcome::unavailable:
            err << kName << "this game's place is not kept: " << printable(claim.reason) << "\n";
            return false;
    }
    return false;
}

std::string time_ago(std::chrono::seconds age) {
    const auto count = [](long long n, const std::string& unit) {
        return std::to_string(n) + " " + unit + (n == 1 ? "" : "s") + " ago";
    };
    const long long seconds = std::max<long long>(age.count(), 0);
    if (seconds < 60)
        return "less than a minute ago";
    if (seconds < 3600)
        return count(seconds / 60, "minute");
    if (seconds < 48 * 3600)
        return count(seconds / 3600, "hour");
    return count(seconds / 86400, "day");
}

std::string trimmed_lower_case(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return "";
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    std::string lower(text);
    for (char& c : lower) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return lower;
}

// A player at a terminal who starts the game plainly is asked before a new
// game replaces the kept one: true to go on with it. Throws EndOfInput when
// input ends, which leaves the kept game as it is. Asked before the game
// starts, so the front end's own blocking read answers it.
bool wants_kept_game(PlayerConsole& console, const Moment& moment,
                     std::optional<std::chrono::seconds> age) {
    const std::string left = age ? ", left " + time_ago(*age) : "";
    const std::string question = "A kept game waits (score " +
                                 std::to_string(moment.record->score) + left +
                                 "): Enter goes on with it, new starts a new game.";
    while (true) {
        console.print(question);
        std::optional<std::string> answer;
        try {
            answer = console.read_line(Reading::answer);
        } catch (const TakeBack&) {
            continue;  // no move is made yet: the question stands
        }
        if (!answer)
            throw EndOfInput{};
        const std::string chosen = trimmed_lower_case(*answer);
        if (chosen.empty())
            return true;
        if (chosen == "new")
            return false;
    }
}

}  // namespace

int run_program(int argc, char* const argv[],
                const std::function<std::unique_ptr<PlayerConsole>()>& open_console,
                const HelpWords& help_words, std::ostream& out, std::ostream& err,
                const FrontEnd& front) {
    const std::variant<Options, UsageError> parsed = parse_options(argc, argv);
    if (const UsageError* error = std::get_if<UsageError>(&parsed)) {
        err << kName << error->message << "\n"
            << "Try 'thornwallowtrail --help' for more information.\n";
        return 2;
    }
    Options options = std::get<Options>(parsed);
    if (options.help)
        return answer(help_text(help_words), out, err);
    if (options.version)
        return answer(version_text(THORNWALLOWTRAIL_VERSION), out, err);
    if (options.user_saves) {
        std::optional<std::string> folder =
            front.user_saves_folder ? front.user_saves_folder() : std::nullopt;
        if (!folder) {
            err << kName << "--user-saves has no folder: " << front.user_saves_needs << "\n"
                << "Try 'thornwallowtrail --help' for more information.\n";
            return 2;
        }
        options.save_directory = std::move(*folder);
    }

    std::optional<RecordedRun> recorded;
    if (options.replay && !(recorded = recorded_run(*options.replay, err)))
        return 1;
    MomentStore* const moments = front.moments;
    // Only a moment this run holds is offered or replaced: another running
    // game may hold one that cannot be locked.
    bool keep = front.keeps_moments && moments != nullptr && claimed(*moments, err);
    std::optional<Moment> kept;
    std::unique_ptr<PlayerConsole> player;
    if (options.continue_game) {
        kept = continued_moment(moments, keep, err);
    } else if (keep && recorded) {
        if (kept_game_waits(*moments)) {
            keep = false;
            err << kName << "a game is kept from an earlier run; this replay leaves it as it is "
                << "and keeps no place of its own\n";
        }
    } else if (keep) {
        if (std::optional<Moment> offered = offered_moment(*moments, keep, err)) {
            player = open_console();
            try {
                if (wants_kept_game(*player, *offered, moments->age()))
                    kept = std::move(offered);
            } catch (const EndOfInput&) {
                return 0;
            }
        }
    }
    // A kept game goes on with its own seed, even one a start with --seed
    // was offered and chose.
    const std::uint64_t seed = recorded       ? recorded->seed
                               : kept         ? kept->seed
                               : options.seed ? *options.seed
                                              : seed_from_entropy();

    std::ofstream transcript_file;
    std::optional<StreamSink> transcript;
    if (options.transcript) {
        transcript_file.open(utf8_path(*options.transcript), std::ios::binary | std::ios::app);
        // The header starts a line of its own, or the reader would take it
        // for part of the earlier run.
        if (transcript_file && ends_inside_a_line(utf8_path(*options.transcript)))
            transcript_file << '\n';
        if (transcript_file)
            transcript_file << transcript_header(THORNWALLOWTRAIL_VERSION, seed,
                                                 std::chrono::system_clock::now(), kept.has_value())
                            << std::flush;
        if (!transcript_file) {
            err << kName << "cannot open the transcript " << in_quotes(*options.transcript) << ": "
                << std::strerror(errno) << "\n";
            return 1;
        }
        transcript.emplace(transcript_file);
    }

    if (!player)
        player = open_console();
    LayerChoice choice;
    if (recorded)
        choice.replay = std::move(recorded->typed);
    if (transcript) {
        choice.transcript = &*transcript;
        choice.transcript_failed = [&] {
            err << kName << "cannot write the transcript " << in_quotes(*options.transcript)
                << " any more; the game goes on without it\n";
        };
    }
    if (options.screen_reader)
        choice.pictures = [](Console& inner) {
            return std::make_unique<ScreenReaderConsole>(inner);
        };
    const ConsoleLayers layers(*player, player.get(), std::move(choice));

    SeededRandom random(kept ? kept->random_state : seed);
    std::optional<MomentKeeping> keeping;
    if (keep)
        keeping.emplace(MomentKeeping{*moments, seed, recorded ? kComeBackAfterReplay : kComeBack});
    Game game(layers.console(), random, front.saved_games_in(utf8_path(options.save_directory)),
              keeping);
    try {
        play_to_end(game.io(), game.run(std::move(kept)), *layers.lines());
    } catch (const EndOfInput&) {
        // Input has ended: leave quietly.
    }
    return 0;
}

}  // namespace thornwallowtrail
