// The Windows console through pipes: the real program driven as another
// program or a script would drive it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "saves/save_directory.h"
#include "support/session.h"
#include "windows/utf16.h"

namespace thornwallowtrail::test {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// Where the program's output goes: a file, a pipe that nobody reads any
// more, or a file opened for reading only, which refuses every write.
enum class Output { file, closed_pipe, refused };

// The real program in a folder of its own, its output and errors going to
// files. Its input is a file with the bytes given, or a pipe the test holds
// open until end_input().
class GameProcess {
public:
    GameProcess(const fs::path& folder, const std::vector<std::string>& arguments,
                std::optional<std::string> input, Output output = Output::file)
        : output_path_(folder / "output.bin"), errors_path_(folder / "errors.bin") {
        SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        HANDLE input_handle = INVALID_HANDLE_VALUE;
        if (input) {
            const fs::path input_path = folder / "input.bin";
            std::ofstream(input_path, std::ios::binary) << *input;
            input_handle = CreateFileW(input_path.c_str(), GENERIC_READ, FILE_SHARE_READ, &inherit,
                                       OPEN_EXISTING, 0, nullptr);
        } else {
            CreatePipe(&input_handle, &to_game_, &inherit, 0);
            SetHandleInformation(to_game_, HANDLE_FLAG_INHERIT, 0);
        }
        const auto new_file = [&](const fs::path& path) {
            return CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               &inherit, CREATE_ALWAYS, 0, nullptr);
        };
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = input_handle;
        startup.hStdOutput = new_file(output_path_);
        if (output == Output::closed_pipe) {
            CloseHandle(startup.hStdOutput);
            HANDLE reader = nullptr;
            CreatePipe(&reader, &startup.hStdOutput, &inherit, 0);
            CloseHandle(reader);
        } else if (output == Output::refused) {
            CloseHandle(startup.hStdOutput);
            startup.hStdOutput = CreateFileW(output_path_.c_str(), GENERIC_READ, FILE_SHARE_READ,
                                             &inherit, OPEN_EXISTING, 0, nullptr);
        }
        startup.hStdError = new_file(errors_path_);
        const std::wstring program = fs::absolute(THORNWALLOWTRAIL_EXECUTABLE).wstring();
        std::wstring command_line = L"\"" + program + L"\"";
        // Typed as a player types them: in UTF-16, whatever the code page.
        for (const std::string& argument : arguments)
            command_line += L" " + utf8_to_utf16(argument).value();
        PROCESS_INFORMATION process{};
        started_ = CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, TRUE,
                                  CREATE_NO_WINDOW, nullptr, folder.c_str(), &startup, &process);
        for (HANDLE handle : {startup.hStdInput, startup.hStdOutput, startup.hStdError})
            CloseHandle(handle);
        if (started_) {
            process_ = process.hProcess;
            CloseHandle(process.hThread);
        }
    }
    ~GameProcess() {
        end_input();
        if (process_ != nullptr) {
            if (WaitForSingleObject(process_, 0) == WAIT_TIMEOUT)
                TerminateProcess(process_, 99);
            CloseHandle(process_);
        }
    }
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    bool started() const { return started_; }
    std::string output() const { return contents(output_path_); }
    std::string errors() const { return contents(errors_path_); }
    void end_input() {
        if (to_game_ != nullptr)
            CloseHandle(to_game_);
        to_game_ = nullptr;
    }
    // The exit status, once the program has ended; killed after a minute.
    DWORD wait() {
        if (WaitForSingleObject(process_, 60000) != WAIT_OBJECT_0)
            TerminateProcess(process_, 99);
        WaitForSingleObject(process_, INFINITE);
        DWORD status = 0;
        GetExitCodeProcess(process_, &status);
        return status;
    }

private:
    fs::path output_path_;
    fs::path errors_path_;
    HANDLE to_game_ = nullptr;
    HANDLE process_ = nullptr;
    bool started_ = false;
};

struct GameRun {
    std::string output;
    std::string errors;
    DWORD status;
};

GameRun run_game(const fs::path& folder, const std::vector<std::string>& arguments,
                 const std::string& input) {
    GameProcess game(folder, arguments, input);
    if (!game.started())
        throw std::runtime_error("the program did not start");
    const DWORD status = game.wait();
    return {game.output(), game.errors(), status};
}

const std::string kLookTree =
    "There are all kinds of interesting trees totally blocking your view.";

TEST(WindowsProgram, PlaysThroughPipesWithLfLineEndsAndNoClear) {
    TempDir lf_folder;
    TempDir crlf_folder;
    const GameRun lf = run_game(lf_folder.path(), {"--seed=5"}, "\n\nlook tree\n");
    const GameRun crlf = run_game(crlf_folder.path(), {"--seed=5"}, "\r\n\r\nlook tree\r\n");
    // Input ended while the game waited for a command: a quiet end.
    EXPECT_EQ(lf.status, 0u);
    EXPECT_EQ(lf.errors, "");
    EXPECT_THAT(lf.output, HasSubstr("\n" + kLookTree + "\n"));
    // The screen is cleared at the start; through a pipe that writes nothing.
    EXPECT_THAT(lf.output, Not(HasSubstr("\x1b")));
    EXPECT_THAT(lf.output, Not(HasSubstr("\r")));
    EXPECT_EQ(crlf.output, lf.output);
    EXPECT_EQ(crlf.status, 0u);
}

// Everything printed before the game waits for a line is out by then, so a
// program driving the game sees the question before it answers.
TEST(WindowsProgram, PrintsEverythingBeforeWaitingForALine) {
    TempDir folder;
    GameProcess game(folder.path(), {"--seed=5"}, std::nullopt);
    ASSERT_TRUE(game.started());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (game.output().find("Welcome to Thornwallowtrail") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_THAT(game.output(), HasSubstr("Welcome to Thornwallowtrail"));
    game.end_input();
    EXPECT_EQ(game.wait(), 0u);
}

// A save that waits for another game says so at once, not after the wait.
TEST(WindowsProgram, ASaveThatWaitsForAnotherGameSaysSoAtOnce) {
    TempDir folder;
    const fs::path saves = folder.path() / "lib" / "saved_games";
    fs::create_directories(saves);
    const HANDLE other_game =
        CreateFileW((saves / reserved_name(0, 1)).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    ASSERT_NE(other_game, INVALID_HANDLE_VALUE);
    GameProcess game(folder.path(), {"--seed=5"}, "\n\nsave game\nfirst\n");
    ASSERT_TRUE(game.started());
    const std::string told = "Another game is saving in this folder; waiting for it to finish...\n";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(8);
    while (game.output().find(told) == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_THAT(game.output(), HasSubstr(told));
    CloseHandle(other_game);
    EXPECT_EQ(game.wait(), 0u);
    EXPECT_THAT(game.output(), HasSubstr(told + "Your game was saved succesfully\n"));
}

// The game does not play on blind: it says why and ends with status 1.
TEST(WindowsProgram, OutputThatCannotBeWrittenEndsTheGame) {
    TempDir folder;
    GameProcess game(folder.path(), {"--seed=5"}, "\n\nlook tree\n", Output::refused);
    ASSERT_TRUE(game.started());
    EXPECT_EQ(game.wait(), 1u);
    EXPECT_THAT(game.errors(), StartsWith("thornwallowtrail: cannot write the output: "));
}

// A reader that has gone (| more left early) wants no more: the game ends
// as SIGPIPE ends it on Linux, quietly, with the status a shell shows there.
TEST(WindowsProgram, AClosedPipeEndsTheGameQuietly) {
    TempDir folder;
    GameProcess game(folder.path(), {"--seed=5"}, "\n\nlook tree\n", Output::closed_pipe);
    ASSERT_TRUE(game.started());
    EXPECT_EQ(game.wait(), 141u);
    EXPECT_EQ(game.errors(), "");
}

TEST(WindowsProgram, TheCommandLineWorksAsOnLinux) {
    const std::string try_help = "Try 'thornwallowtrail --help' for more information.\n";
    struct Case {
        std::vector<std::string> arguments;
        DWORD status;
        std::string output_start;
        std::string errors;
    };
    const std::vector<Case> cases{
        {{"--version"}, 0, "thornwallowtrail " THORNWALLOWTRAIL_VERSION "\nCopyright", ""},
        {{"--help"}, 0, "Usage: thornwallowtrail [OPTION]...\nA text adventure", ""},
        {{"--help=x"},
         2,
         "",
         "thornwallowtrail: option '--help' doesn't allow an argument\n" + try_help},
        {{"--seed"}, 2, "", "thornwallowtrail: option '--seed' requires an argument\n" + try_help},
        {{"--colour"}, 2, "", "thornwallowtrail: unrecognized option '--colour'\n" + try_help},
        // A transcript is opened as the store opens a saved game, so Windows
        // words why it cannot be.
        {{"--replay=missing.txt"},
         1,
         "",
         "thornwallowtrail: cannot read 'missing.txt': File not found\n"},
        // Quoted as typed, whatever the ANSI code page.
        {{"--replay=\u041f\u0440\u0438\u0432\u0435\u0442.txt"},
         1,
         "",
         "thornwallowtrail: cannot read '\u041f\u0440\u0438\u0432\u0435\u0442.txt': File not "
         "found\n"},
    };
    for (const Case& c : cases) {
        TempDir folder;
        const GameRun run = run_game(folder.path(), c.arguments, "\n\nsave game\ng\n");
        const std::string shown = ::testing::PrintToString(c.arguments);
        EXPECT_EQ(run.status, c.status) << shown;
        EXPECT_THAT(run.output, StartsWith(c.output_start)) << shown;
        if (c.output_start.empty()) {
            EXPECT_EQ(run.output, "") << shown;
        }
        EXPECT_EQ(run.errors, c.errors) << shown;
    }
}

// The console's history lasts one run, and no Linux file, key or path
// separator is named.
TEST(WindowsProgram, HelpNamesTheConsolesKeysAndWindowsPaths) {
    TempDir folder;
    const GameRun run = run_game(folder.path(), {"--help"}, "");
    EXPECT_THAT(run.output, HasSubstr("they are not kept for the next"));
    EXPECT_THAT(run.output, HasSubstr("Ctrl-Z then Enter"));
    EXPECT_THAT(run.output, HasSubstr("lib\\saved_games"));
    for (const char* linux_word : {"history", "Ctrl-D", "lib/saved_games", "terminal"})
        EXPECT_THAT(run.output, Not(HasSubstr(linux_word))) << linux_word;
}

TEST(WindowsProgram, SavesWhereItIsToldAndRecordsATranscript) {
    TempDir folder;
    const GameRun run =
        run_game(folder.path(), {"--seed=5", "--save-dir=my/saves", "--transcript=t.txt"},
                 "\n\nsave game\nfirst\n");
    EXPECT_EQ(run.status, 0u);
    EXPECT_THAT(run.output, HasSubstr("Your game was saved succesfully\n"));
    EXPECT_THAT(contents(folder.path() / "my" / "saves" / "first"), StartsWith("{\"score\": "));
    const std::string transcript = contents(folder.path() / "t.txt");
    EXPECT_THAT(transcript,
                StartsWith("thornwallowtrail transcript: version " THORNWALLOWTRAIL_VERSION
                           ", seed 5, started "));
    EXPECT_THAT(transcript, HasSubstr("\n> first\n| Your game was saved succesfully\n"));
    EXPECT_THAT(transcript, Not(HasSubstr("\r")));
}

// --user-saves: the saved games in %LOCALAPPDATA%, whatever the folder the
// game is started from, which is left as it is.
TEST(WindowsProgram, UserSavesGoToTheLocalAppDataFolder) {
    TempDir folder;
    TempDir local;
    const fs::path data = local.path() / L"\u0414\u0430\u043d\u043d\u044b\u0435";
    const std::wstring before = _wgetenv(L"LOCALAPPDATA") ? _wgetenv(L"LOCALAPPDATA") : L"";
    ASSERT_EQ(_wputenv_s(L"LOCALAPPDATA", data.c_str()), 0);
    const GameRun run =
        run_game(folder.path(), {"--seed=5", "--user-saves"}, "\n\nsave game\nmine\n");
    _wputenv_s(L"LOCALAPPDATA", before.c_str());
    EXPECT_EQ(run.status, 0u);
    EXPECT_THAT(run.output, HasSubstr("Your game was saved succesfully\n"));
    EXPECT_THAT(contents(data / L"thornwallowtrail" / L"saved_games" / L"mine"),
                StartsWith("{\"score\": "));
    EXPECT_FALSE(fs::exists(folder.path() / "lib"));
}

// Names no ANSI code page holds all of: the folder, the transcript and the
// replay are the files named, in UTF-16 on disk.
TEST(WindowsProgram, OpensEveryPathNamedOnTheCommandLineAsTyped) {
    const std::string privet = "\u041f\u0440\u0438\u0432\u0435\u0442";
    const std::string diary = "\u0414\u043d\u0435\u0432\u043d\u0438\u043a.txt";
    const std::string oeuvre = "\u0152uvre";
    TempDir folder;
    const GameRun first =
        run_game(folder.path(), {"--seed=5", "--save-dir=" + privet, "--transcript=" + diary},
                 "\n\nsave game\nfirst\n");
    EXPECT_EQ(first.status, 0u);
    EXPECT_EQ(first.errors, "");
    EXPECT_THAT(first.output, HasSubstr("Your game was saved succesfully\n"));
    EXPECT_THAT(
        contents(folder.path() / fs::path(L"\u041f\u0440\u0438\u0432\u0435\u0442") / "first"),
        StartsWith("{\"score\": "));

    const fs::path diary_path =
        folder.path() / fs::path(L"\u0414\u043d\u0435\u0432\u043d\u0438\u043a.txt");
    EXPECT_THAT(contents(diary_path), HasSubstr("\n> first\n| Your game was saved succesfully\n"));
    // Started in a folder of its own: wine may still hold the first run's
    // input file open for a moment.
    const fs::path second = folder.path() / "second";
    fs::create_directory(second);
    const GameRun replayed =
        run_game(second, {"--replay=..\\" + diary, "--save-dir=" + oeuvre}, "save game\nagain\n");
    EXPECT_EQ(replayed.status, 0u);
    EXPECT_EQ(replayed.errors, "");
    // The replay saves "first" again, in the other folder, then "again".
    EXPECT_THAT(replayed.output, HasSubstr("Your game was saved succesfully\n"));
    EXPECT_TRUE(fs::exists(second / fs::path(L"\u0152uvre") / "first"));
    EXPECT_TRUE(fs::exists(second / fs::path(L"\u0152uvre") / "again"));
}

// The usual way to name a long path on Windows: "\\?\" then the whole path,
// which Windows passes on as it stands. A folder that is there and one to
// make, the transcript and the replay all take it.
TEST(WindowsProgram, TakesExtendedLengthPaths) {
    TempDir folder;
    const auto extended = [](const fs::path& path) {
        return "\\\\?\\" + utf16_to_utf8(fs::absolute(path).wstring()).value();
    };
    fs::create_directory(folder.path() / "saves");
    const GameRun first = run_game(folder.path(),
                                   {"--seed=5", "--save-dir=" + extended(folder.path() / "saves"),
                                    "--transcript=" + extended(folder.path() / "t.txt")},
                                   "\n\nsave game\nfirst\n");
    EXPECT_EQ(first.status, 0u);
    EXPECT_EQ(first.errors, "");
    EXPECT_THAT(first.output, HasSubstr("Your game was saved succesfully\n"));
    EXPECT_THAT(contents(folder.path() / "saves" / "first"), StartsWith("{\"score\": "));

    const fs::path second = folder.path() / "second";
    fs::create_directory(second);
    const GameRun replayed = run_game(second,
                                      {"--replay=" + extended(folder.path() / "t.txt"),
                                       "--save-dir=" + extended(second / "new" / "saves")},
                                      "");
    EXPECT_EQ(replayed.status, 0u);
    EXPECT_EQ(replayed.errors, "");
    EXPECT_THAT(contents(second / "new" / "saves" / "first"), StartsWith("{\"score\": "));
}

// What Explorer's properties and installers read, and what makes Windows
// take long paths and UTF-8 as the ANSI code page from the program.
TEST(WindowsProgram, CarriesAManifestAndItsVersion) {
    const std::wstring program = fs::absolute(THORNWALLOWTRAIL_EXECUTABLE).wstring();
    const HMODULE module = LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr);
    const HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    ASSERT_NE(found, nullptr) << "no manifest";
    const std::string manifest(static_cast<const char*>(LockResource(LoadResource(module, found))),
                               SizeofResource(module, found));
    FreeLibrary(module);
    EXPECT_THAT(manifest, HasSubstr(">true</longPathAware>"));
    EXPECT_THAT(manifest, HasSubstr(">UTF-8</activeCodePage>"));

    DWORD ignored = 0;
    std::vector<char> info(GetFileVersionInfoSizeW(program.c_str(), &ignored));
    ASSERT_FALSE(info.empty()) << "no version information";
    ASSERT_TRUE(
        GetFileVersionInfoW(program.c_str(), 0, static_cast<DWORD>(info.size()), info.data()));
    void* value = nullptr;
    UINT size = 0;
    ASSERT_TRUE(
        VerQueryValueW(info.data(), L"\\StringFileInfo\\040904B0\\ProductVersion", &value, &size));
    EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(value)), L"" THORNWALLOWTRAIL_VERSION);
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", &value, &size));
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    const std::wstring numbers = std::to_wstring(HIWORD(fixed->dwFileVersionMS)) + L"." +
                                 std::to_wstring(LOWORD(fixed->dwFileVersionMS)) + L"." +
                                 std::to_wstring(HIWORD(fixed->dwFileVersionLS));
    EXPECT_EQ(numbers, L"" THORNWALLOWTRAIL_VERSION);
}

std::uint16_t word_at(const std::string& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes.at(at)) |
                                      static_cast<unsigned char>(bytes.at(at + 1)) << 8);
}

std::uint32_t dword_at(const std::string& bytes, std::size_t at) {
    return word_at(bytes, at) | static_cast<std::uint32_t>(word_at(bytes, at + 2)) << 16;
}

// Explorer shows the first icon group: each of its images must be the one at
// the same place in the icon file, byte for byte.
TEST(WindowsProgram, CarriesTheGamesIcon) {
    std::ifstream file(THORNWALLOWTRAIL_ICON, std::ios::binary);
    const std::string icon{std::istreambuf_iterator<char>(file), {}};
    ASSERT_GE(icon.size(), 6u) << "cannot read " THORNWALLOWTRAIL_ICON;
    const std::uint16_t images = word_at(icon, 4);
    ASSERT_GT(images, 0);

    const std::wstring program = fs::absolute(THORNWALLOWTRAIL_EXECUTABLE).wstring();
    const HMODULE module = LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr);
    const auto resource = [module](LPCWSTR name, LPCWSTR type) -> std::optional<std::string> {
        const HRSRC found = FindResourceW(module, name, type);
        if (found == nullptr) {
            return std::nullopt;
        }
        return std::string(static_cast<const char*>(LockResource(LoadResource(module, found))),
                           SizeofResource(module, found));
    };
    const std::optional<std::string> group = resource(MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(14));
    ASSERT_TRUE(group) << "no icon group";
    ASSERT_EQ(word_at(*group, 4), images);
    // Types 14 and 3: the icon group and its images. An icon file's entry is
    // 16 bytes, the group's 14: the same 12, then the file's offset or the
    // image's resource number.
    for (std::uint16_t i = 0; i < images; ++i) {
        const std::size_t file_entry = 6 + 16 * i;
        const std::size_t group_entry = 6 + 14 * i;
        EXPECT_EQ(group->substr(group_entry, 12), icon.substr(file_entry, 12)) << "image " << i;
        const std::optional<std::string> image =
            resource(MAKEINTRESOURCEW(word_at(*group, group_entry + 12)), MAKEINTRESOURCEW(3));
        ASSERT_TRUE(image) << "image " << i << " is missing";
        EXPECT_EQ(*image,
                  icon.substr(dword_at(icon, file_entry + 12), dword_at(icon, file_entry + 8)))
            << "image " << i;
    }
    FreeLibrary(module);
}

}  // namespace
}  // namespace thornwallowtrail::test
