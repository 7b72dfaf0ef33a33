#include "saves/save_directory.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <stdexcept>

#include "windows/error_text.h"
#include "windows/handle.h"
#include "windows/utf16.h"

namespace thornwallowtrail {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void fail(const std::string& description) {
    throw std::runtime_error(description);
}

[[noreturn]] void fail_with_last_error() {
    fail(error_text(GetLastError()));
}

// Closes a directory search on every way out.
class Search {
public:
    explicit Search(const fs::path& directory)
        : handle_(FindFirstFileW((directory / L"*").c_str(), &found_)) {}
    ~Search() {
        if (handle_ != INVALID_HANDLE_VALUE)
            FindClose(handle_);
    }
    Search(const Search&) = delete;
    Search& operator=(const Search&) = delete;
    bool opened() const { return handle_ != INVALID_HANDLE_VALUE; }
    const WIN32_FIND_DATAW& found() const { return found_; }
    // False at the end of the directory or when it can be read no further.
    bool next() { return FindNextFileW(handle_, &found_) != 0; }

private:
    WIN32_FIND_DATAW found_{};
    HANDLE handle_;
};

bool is_dot_entry(const WIN32_FIND_DATAW& found) {
    const std::wstring_view name = found.cFileName;
    return name == L"." || name == L"..";
}

bool is_reserved_wide_name(const wchar_t* name) {
    const std::optional<std::string> utf8 = utf16_to_utf8(name);
    return utf8 && is_reserved_name(*utf8);
}

// Removes the temporary file on every way out unless it was moved into place.
class TemporaryFile {
public:
    explicit TemporaryFile(fs::path path) : path_(std::move(path)) {}
    ~TemporaryFile() {
        if (!moved_)
            DeleteFileW(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    const fs::path& path() const { return path_; }
    void moved() { moved_ = true; }

private:
    fs::path path_;
    bool moved_ = false;
};

char ascii_upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The names Windows takes for a device in every folder, with any extension.
bool is_device_name(std::string_view name) {
    std::string base(name.substr(0, name.find('.')));
    while (!base.empty() && base.back() == ' ') base.pop_back();
    for (char& c : base) c = ascii_upper(c);
    static constexpr std::array<std::string_view, 6> kFixed{"CON", "PRN",    "AUX",
                                                            "NUL", "CONIN$", "CONOUT$"};
    for (std::string_view device : kFixed) {
        if (base == device)
            return true;
    }
    if (base.size() < 4 || (!base.starts_with("COM") && !base.starts_with("LPT")))
        return false;
    // COM0 to COM9 and LPT0 to LPT9; Windows also takes the superscript
    // digits one, two and three (UTF-8 C2 B9, C2 B2, C2 B3) for devices.
    const std::string_view number = std::string_view(base).substr(3);
    return (number.size() == 1 && number[0] >= '0' && number[0] <= '9') || number == "\xC2\xB9" ||
           number == "\xC2\xB2" || number == "\xC2\xB3";
}

// Why Windows would not keep the name as it is typed, or nothing: it refuses
// some characters, drops a closing dot or blank, and takes device names for
// devices, so such a name would not be the same file as on other systems.
std::optional<std::string> windows_name_problem(std::string_view name) {
    if (name.empty())
        return "a name cannot be empty";
    if (!utf8_to_utf16(name))
        return "a name must be valid UTF-8 text";
    for (char c : name) {
        if (static_cast<unsigned char>(c) < 0x20)
            return "a name cannot contain control characters";
    }
    if (name.find_first_of("<>:\"|?*") != std::string_view::npos)
        return "on Windows a name cannot contain < > : \" | ? or *";
    if (name.back() == '.' || name.back() == ' ')
        return "on Windows a name cannot end with a dot or a blank";
    if (is_device_name(name))
        return "on Windows '" + std::string(name) + "' is the name of a device";
    return std::nullopt;
}

void check_name(std::string_view name) {
    if (const std::optional<std::string> problem = windows_name_problem(name))
        fail(*problem);
}

// The last part of a path the core built from a UTF-8 name.
void check_file_name(const fs::path& path) {
    const std::optional<std::string> name = utf16_to_utf8(path.filename().wstring());
    if (!name)
        fail("a name must be valid UTF-8 text");
    check_name(*name);
}

// The UTF-8 name of an entry the store lists and counts, or nothing for
// one it passes over: its own temporaries, and names it could not open by
// number, as they are no UTF-8 text (a lone surrogate) or Windows would
// take them for something else ("a.", "b ", "nul.json", made by another
// system or through a \\?\ path). Passed over by both the listing and the
// count, so that they agree and every game listed can be loaded or deleted.
std::optional<std::string> store_name(const wchar_t* found) {
    std::optional<std::string> name = utf16_to_utf8(found);
    if (!name || is_reserved_name(*name) || windows_name_problem(*name))
        return std::nullopt;
    return name;
}

// Created new (CREATE_NEW fails on any existing name) under a fresh
// reserved name; the first free one is taken.
HANDLE create_temporary(const fs::path& directory, fs::path& path) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        path = directory / reserved_name(GetCurrentProcessId(), attempt);
        const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS)
            return file;
    }
    SetLastError(ERROR_FILE_EXISTS);
    return INVALID_HANDLE_VALUE;
}

void write_all(HANDLE file, std::string_view text) {
    while (!text.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(text.size(), 1 << 20));
        DWORD written = 0;
        if (!WriteFile(file, text.data(), chunk, &written, nullptr))
            fail_with_last_error();
        text.remove_prefix(written);
    }
}

// A lock file another game has just closed refuses access until its last
// handle goes (a virus scanner may hold one), as a folder the player may not
// write in does for good; only such a file is waited for, and briefly.
constexpr std::chrono::milliseconds kLockLeavingWait{1000};

bool lock_is_leaving(const fs::path& lock) {
    const DWORD attributes = GetFileAttributesW(lock.c_str());
    // The attributes of a file on its way out may be refused too, or shown
    // as they were. A folder or a read-only file under the lock's name never
    // leaves, and where there is no file the folder itself refused.
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return GetLastError() == ERROR_ACCESS_DENIED;
    return (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) == 0;
}

// What a crash between creating and removing a temporary left behind. A
// reserved file that cannot be removed stays hidden and harmless.
void remove_stale_temporaries(const fs::path& directory) {
    Search search(directory);
    if (!search.opened())
        return;
    do {
        if (is_reserved_wide_name(search.found().cFileName))
            DeleteFileW((directory / search.found().cFileName).c_str());
    } while (search.next());
}

// The folder and its missing parents, through Win32, which takes an
// extended-length path ("\\?\C:\games") as it stands; the C library's
// calls that std::filesystem makes folders with refuse it.
void make_directories(const fs::path& directory) {
    if (CreateDirectoryW(directory.c_str(), nullptr))
        return;
    DWORD error = GetLastError();
    const fs::path parent = directory.parent_path();
    if (error == ERROR_PATH_NOT_FOUND && !parent.empty() && parent != directory) {
        make_directories(parent);
        if (CreateDirectoryW(directory.c_str(), nullptr))
            return;
        error = GetLastError();
    }
    // A folder that is there already, a drive's root among them, which
    // refuses to be made again.
    const DWORD attributes = GetFileAttributesW(directory.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return;
    fail(error == ERROR_ALREADY_EXISTS ? "Not a directory" : error_text(error));
}

}  // namespace

std::vector<std::string> walk_file_names(const fs::path& directory) {
    std::vector<std::string> names;
    std::vector<fs::path> pending{directory};
    while (!pending.empty()) {
        const fs::path current = std::move(pending.back());
        pending.pop_back();
        std::vector<fs::path> subdirectories;
        Search search(current);
        for (bool more = search.opened(); more; more = search.next()) {
            const WIN32_FIND_DATAW& found = search.found();
            if (is_dot_entry(found))
                continue;
            const bool directory_entry = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
            // A link or junction to a directory is a reparse point: not walked.
            const bool link = (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
            if (directory_entry) {
                if (!link)
                    subdirectories.push_back(current / found.cFileName);
                continue;
            }
            if (std::optional<std::string> name = store_name(found.cFileName))
                names.push_back(std::move(*name));
        }
        // Last pushed is walked first: subdirectories in the order listed.
        pending.insert(pending.end(), subdirectories.rbegin(), subdirectories.rend());
    }
    return names;
}

void make_directory(const fs::path& directory) {
    // A drive-relative path ("Z:saves") is made absolute first: taken apart
    // as it stands, its first part "Z:" is no folder that can be made. Only
    // such a path: std::filesystem makes a "\\?\" path into another one.
    if (directory.has_root_name() && !directory.has_root_directory()) {
        std::error_code ec;
        const fs::path absolute = fs::absolute(directory, ec);
        if (ec)
            fail(ec.message());
        make_directories(absolute);
        return;
    }
    make_directories(directory);
}

std::size_t count_entries(const fs::path& directory) {
    Search search(directory);
    if (!search.opened()) {
        const DWORD error = GetLastError();
        // The root of an empty drive has not even "." and "..": nothing
        // found in a folder that is there is no game at all.
        const DWORD attributes = GetFileAttributesW(directory.c_str());
        if (error == ERROR_FILE_NOT_FOUND && attributes != INVALID_FILE_ATTRIBUTES &&
            (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            return 0;
        fail(error_text(error));
    }
    std::size_t count = 0;
    do {
        if (!is_dot_entry(search.found()) && store_name(search.found().cFileName))
            ++count;
    } while (search.next());
    if (GetLastError() != ERROR_NO_MORE_FILES)
        fail_with_last_error();
    return count;
}

bool is_taken(const fs::path& path) {
    // A name Windows would change must not be found taken by what it turns
    // into ("con" by the console): it is refused here, before anything else.
    // "." and ".." are the folder and its parent, taken as on any system.
    const fs::path name = path.filename();
    if (!name.empty() && name != "." && name != "..")
        check_file_name(path);
    // The attributes of a link are its own: a broken link is found too.
    if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES)
        return true;
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
        return false;
    fail_with_last_error();
}

void with_store_locked(const fs::path& directory, const std::function<void()>& work,
                       const std::function<void()>& waiting, std::chrono::milliseconds wait) {
    // A reserved name that no game's temporary takes (no game is process 0),
    // so that no build lists or counts the lock's file.
    const fs::path path = directory / reserved_name(0, 1);
    const auto start = std::chrono::steady_clock::now();
    bool told = false;
    DWORD pause = 1;
    while (true) {
        // Opened with no sharing, the file is the lock: another game's open
        // fails until this one closes it, or ends, and it goes with the
        // last handle, so nothing is left in the folder.
        Handle lock(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
        if (lock.get() != INVALID_HANDLE_VALUE) {
            work();
            return;
        }
        const DWORD error = GetLastError();
        const auto waited = std::chrono::steady_clock::now() - start;
        if (error == ERROR_SHARING_VIOLATION) {
            if (waited >= wait)
                fail("another game has been saving for too long");
            if (!told && waiting) {
                told = true;
                waiting();
            }
        } else if (error != ERROR_ACCESS_DENIED || waited >= kLockLeavingWait ||
                   !lock_is_leaving(path)) {
            // Any other refusal, such as a folder the player may not write
            // in, is for good.
            fail(error_text(error));
        }
        Sleep(pause);
        pause = std::min<DWORD>(pause * 2, 50);
    }
}

void write_through_temporary(const fs::path& directory, const std::string& name,
                             std::string_view text) {
    check_name(name);
    const fs::path target = directory / *utf8_to_utf16(name);
    remove_stale_temporaries(directory);
    fs::path temporary_path;
    Handle file(create_temporary(directory, temporary_path));
    if (file.get() == INVALID_HANDLE_VALUE)
        fail_with_last_error();
    TemporaryFile temporary(temporary_path);
    write_all(file.get(), text);
    // On disk before it gets its name: a crash leaves the old state or the
    // whole game, never an empty file.
    if (!FlushFileBuffers(file.get()))
        fail_with_last_error();
    file.close();
    // Without MOVEFILE_REPLACE_EXISTING the move fails on a taken name, so no
    // game is ever replaced; MOVEFILE_WRITE_THROUGH returns once the new
    // name is on disk.
    if (!MoveFileExW(temporary.path().c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH))
        fail_with_last_error();
    temporary.moved();
}

void write_new_file(const fs::path& directory, const std::string& name, std::string_view text) {
    // Windows has no unnamed files to link into place.
    write_through_temporary(directory, name, text);
}

std::string read_regular_file(const fs::path& path, std::size_t limit,
                              const std::string& too_large) {
    // Opening a device name opens the device, wherever the path points.
    check_file_name(path);
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        fail_with_last_error();
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        fail("Is a directory");
    Handle file(CreateFileW(path.c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE)
        fail_with_last_error();
    // The name may have been given to something else since: what was opened
    // is checked again.
    if (GetFileType(file.get()) != FILE_TYPE_DISK)
        fail("not a regular file");
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size))
        fail_with_last_error();
    if (static_cast<std::uint64_t>(size.QuadPart) > limit)
        fail(too_large);
    // Read to the end, but never past the limit: the file may grow meanwhile.
    std::string text;
    // Room for what the file holds, so that a large one costs its size once.
    text.reserve(static_cast<std::size_t>(size.QuadPart));
    char chunk[64 * 1024];
    while (text.size() <= limit) {
        DWORD got = 0;
        if (!ReadFile(file.get(), chunk, sizeof chunk, &got, nullptr))
            fail_with_last_error();
        if (got == 0)
            return text;
        text.append(chunk, got);
    }
    fail(too_large);
}

void remove_file(const fs::path& path) {
    check_file_name(path);
    // DeleteFileW never removes a directory. Windows has no way to flush a
    // folder's names as fsync does; NTFS journals the removal itself.
    if (!DeleteFileW(path.c_str()))
        fail_with_last_error();
}

}  // namespace thornwallowtrail
