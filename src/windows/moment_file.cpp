#include "windows/moment_file.h"

#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <system_error>

#include "cli/later_writer.h"
#include "saves/save_directory.h"
#include "windows/error_text.h"
#include "windows/handle.h"
#include "windows/utf16.h"

namespace thornwallowtrail {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void fail_with_last_error() {
    throw std::runtime_error(error_text(GetLastError()));
}

// Enough names for every refused moment a player could meet.
constexpr int kMaxSetAside = 1000;

bool missing(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// Another program has the file open in a way that keeps this one out.
bool held(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

// Tries the work until it works, fails for another reason than a holder,
// or the wait is over; GetLastError() then tells the last failure.
template <class Work>
bool while_held(Work work) {
    const auto deadline = std::chrono::steady_clock::now() + LaterWriter::kLongestWait;
    while (!work()) {
        if (!held(GetLastError()) || std::chrono::steady_clock::now() >= deadline)
            return false;
        Sleep(50);
    }
    return true;
}

// The store a control handler settles. The system calls a handler on a
// thread of its own and with nothing of the game's, so the one store of the
// process is where the handler can find it, and a store goes away only once
// no handler is settling it.
std::mutex& settling() {
    static std::mutex mutex;
    return mutex;
}
MomentFile*& settled_store() {
    static MomentFile* store = nullptr;
    return store;
}

// Ctrl-C, Ctrl-Break, a closed window: the process ends once the handlers
// return, so the newest moment is written first (within a closed window's
// grace time), and none after. FALSE passes the event on.
BOOL WINAPI settle_on_control(DWORD) {
    const std::lock_guard lock(settling());
    if (MomentFile* store = settled_store())
        store->settle();
    return FALSE;
}

}  // namespace

std::optional<fs::path> MomentFile::default_file() {
    const wchar_t* folder = _wgetenv(L"LOCALAPPDATA");
    if (folder == nullptr || *folder == L'\0' || !fs::path(folder).is_absolute())
        return std::nullopt;
    return fs::path(folder) / L"thornwallowtrail" / L"place";
}

// The file work, shared with writes that may outlive the store.
class MomentFile::Files {
public:
    explicit Files(fs::path file) : file_(std::move(file)) {}

    // Written whole under a name of this process's, then moved over the old
    // one: a game killed at any moment leaves one or the other.
    void write(std::string_view text) {
        std::error_code ignored;
        fs::create_directories(file_.parent_path(), ignored);
        const fs::path temporary =
            file_.parent_path() / (L".place-" + std::to_wstring(GetCurrentProcessId()));
        set_temporary(temporary);
        Handle file(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.valid())
            fail_with_last_error();
        DWORD written = 0;
        const bool whole = WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()),
                                     &written, nullptr) &&
                           written == text.size();
        const DWORD error = GetLastError();
        try {
            if (!whole)
                throw std::runtime_error(error_text(error));
            file.close();
            if (!MoveFileExW(temporary.c_str(), file_.c_str(), MOVEFILE_REPLACE_EXISTING))
                fail_with_last_error();
        } catch (const std::runtime_error&) {
            abandon();
            throw;
        }
        set_temporary({});
    }

    // The write under way is given up: its move, should it still come,
    // finds no file.
    void abandon() {
        const std::lock_guard lock(mutex_);
        if (!temporary_.empty())
            DeleteFileW(temporary_.c_str());
        temporary_.clear();
    }

private:
    void set_temporary(fs::path temporary) {
        const std::lock_guard lock(mutex_);
        temporary_ = std::move(temporary);
    }

    const fs::path file_;
    std::mutex mutex_;  // for the temporary, which a settle may remove
    fs::path temporary_;
};

MomentFile::MomentFile(fs::path file)
    : file_(std::move(file)), files_(std::make_shared<Files>(file_)), writer_(kWriteDelay) {}

MomentFile::~MomentFile() {
    if (handler_installed_) {
        SetConsoleCtrlHandler(settle_on_control, FALSE);
        const std::lock_guard lock(settling());
        settled_store() = nullptr;
    }
    settle();
}

// Only a lock held keeps the moment: a lock file that cannot be opened (a
// folder, a file that may not be written) keeps no other game out either.
Claim MomentFile::claim() {
    std::error_code ignored;
    fs::create_directories(file_.parent_path(), ignored);
    const fs::path lock = file_.parent_path() / L"place.lock";
    const HANDLE file = CreateFileW(lock.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_SHARING_VIOLATION)
            return {Claim::Outcome::held_elsewhere, {}};
        return {Claim::Outcome::unavailable, "'" + utf16_to_utf8_lenient(lock.wstring()) +
                                                 "' cannot be opened: " + error_text(error)};
    }
    lock_ = Handle(file);
    {
        const std::lock_guard lock(settling());
        settled_store() = this;
    }
    handler_installed_ = SetConsoleCtrlHandler(settle_on_control, TRUE) != 0;
    remove_leftovers();
    return {};
}

// Temporaries of a game killed while it wrote: with the lock held no other
// game is writing one.
void MomentFile::remove_leftovers() const {
    WIN32_FIND_DATAW found{};
    const fs::path pattern = file_.parent_path() / L".place-*";
    const HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
            DeleteFileW((file_.parent_path() / found.cFileName).c_str());
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

std::optional<std::string> MomentFile::read() {
    if (GetFileAttributesW(file_.c_str()) == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        if (missing(error))
            return std::nullopt;
        throw MomentUnreachable(error_text(error));
    }
    // The read's own failure tells a holder that outlasts the wait.
    while_held([this] {
        const HANDLE file = CreateFileW(file_.c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return false;
        CloseHandle(file);
        return true;
    });
    return read_regular_file(file_, kMaxMomentSize, "the file is larger than 1 MiB");
}

std::optional<std::chrono::seconds> MomentFile::age() {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(file_.c_str(), GetFileExInfoStandard, &data))
        return std::nullopt;
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    const auto ticks = [](const FILETIME& time) {
        return (static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    };
    // In units of 100 ns, each below 2^63 until the year 30828; a time
    // ahead of the clock gives a negative age.
    const long long since =
        static_cast<long long>(ticks(now)) - static_cast<long long>(ticks(data.ftLastWriteTime));
    return std::chrono::seconds(since / 10'000'000);
}

void MomentFile::write(std::string_view text) {
    writer_.hand_over([files = files_, text = std::string(text)] { files->write(text); });
}

// The text is made by the writer: the game goes on meanwhile.
void MomentFile::keep(const Moment& moment) {
    writer_.hand_over([this_file = file_, files = files_, moment = apart(moment)] {
        std::optional<std::string> text = moment_text_within(moment, kMaxMomentSize);
        if (!text) {
            if (!DeleteFileW(this_file.c_str()) && !missing(GetLastError()))
                fail_with_last_error();
            throw std::runtime_error(std::string(kMomentTooLarge));
        }
        files->write(*text);
    });
}

void MomentFile::finish() {
    try {
        writer_.finish(LaterWriter::kLongestWait);
    } catch (const std::runtime_error&) {
        files_->abandon();
        throw;
    }
}

void MomentFile::settle() noexcept {
    if (!writer_.stop(LaterWriter::kLongestWait))
        files_->abandon();
}

// A death must stay a death: a moment that cannot be removed while another
// program holds it is emptied, which a holder that shares writing allows. A
// write still waiting, or one under way that is given up, would bring it back.
void MomentFile::remove() {
    if (!writer_.drop(LaterWriter::kLongestWait))
        files_->abandon();
    if (while_held([this] { return DeleteFileW(file_.c_str()) || missing(GetLastError()); }))
        return;
    const DWORD error = GetLastError();
    const HANDLE file = CreateFileW(file_.c_str(), GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw std::runtime_error(error_text(error));
    CloseHandle(file);
}

// Moved without replacing anything, so no earlier refused moment is lost.
std::string MomentFile::set_aside() {
    for (int attempt = 1; attempt <= kMaxSetAside; ++attempt) {
        fs::path aside = file_;
        aside +=
            (attempt == 1 ? std::wstring(L".refused") : L".refused." + std::to_wstring(attempt));
        if (MoveFileExW(file_.c_str(), aside.c_str(), 0))
            return utf16_to_utf8_lenient(aside.wstring());
        const DWORD error = GetLastError();
        if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS)
            fail_with_last_error();
    }
    throw std::runtime_error("too many refused places are kept beside it");
}

}  // namespace thornwallowtrail
