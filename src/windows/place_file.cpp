/*
 * Keeps a text in one file: reads it, replaces it by way of a temporary in the same folder,
 * deletes it, or renames it aside. A file that is not there means no kept place when reading and
 * success when removing. Win32 failures that end an operation are thrown as std::runtime_error
 * with the system's message.
 */
#include "windows/place_file.h"

#include <windows.h>

#include <cstdlib>
#include <stdexcept>
#include <system_error>

#include "saves/save_directory.h"
#include "windows/error_text.h"
#include "windows/utf16.h"

namespace thornwallowtrail {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void fail_with_last_error() {
    throw std::runtime_error(error_text(GetLastError()));
}

// Enough names for every refused place a player could meet.
constexpr int kMaxSetAside = 1000;

// The path error counts too: until the first write makes it, the folder itself may not exist.
bool missing(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

}  // namespace

std::optional<fs::path> PlaceFile::default_file() {
    const wchar_t* folder = _wgetenv(L"LOCALAPPDATA");
    if (folder == nullptr || *folder == L'\0' || !fs::path(folder).is_absolute())
        return std::nullopt;
    return fs::path(folder) / L"thornwallowtrail" / L"place";
}

std::optional<std::string> PlaceFile::read() {
    // Asked first, so that an absent file gives nothing, where read_regular_file would throw.
    if (GetFileAttributesW(file_.c_str()) == INVALID_FILE_ATTRIBUTES) {
        if (missing(GetLastError()))
            return std::nullopt;
        fail_with_last_error();
    }
    return read_regular_file(file_, kMaxSavedGameSize, "the file is larger than 1 MiB");
}

// Written whole under a name of this process's, then moved over the old one:
// a game killed at any moment leaves one or the other.
void PlaceFile::write(std::string_view text) {
    // A folder that could not be made shows up as the failure of CreateFileW below.
    std::error_code ignored;
    fs::create_directories(file_.parent_path(), ignored);
    // In the same folder, so the move stays on one volume; process 4312 writes ".place-4312".
    fs::path temporary =
        file_.parent_path() / (L".place-" + std::to_wstring(GetCurrentProcessId()));
    const HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        fail_with_last_error();
    DWORD written = 0;
    const bool whole =
        WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
        written == text.size();
    // Saved now, as CloseHandle may change the last error.
    const DWORD error = GetLastError();
    // Closed before the move, which the unshared handle would block.
    const bool closed = CloseHandle(file);
    if (!whole || !closed ||
        !MoveFileExW(temporary.c_str(), file_.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        // Fetched before DeleteFileW can overwrite it.
        const DWORD cause = !whole ? error : GetLastError();
        DeleteFileW(temporary.c_str());
        throw std::runtime_error(error_text(cause));
    }
}

void PlaceFile::remove() {
    if (!DeleteFileW(file_.c_str()) && !missing(GetLastError()))
        fail_with_last_error();
}

// Moved without replacing anything, so no earlier refused place is lost.
std::string PlaceFile::set_aside() {
    for (int attempt = 1; attempt <= kMaxSetAside; ++attempt) {
        fs::path aside = file_;
        // The first try is "place.refused", the second "place.refused.2", for a file named
        // "place".
        aside +=
            (attempt == 1 ? std::wstring(L".refused") : L".refused." + std::to_wstring(attempt));
        if (MoveFileExW(file_.c_str(), aside.c_str(), 0))
            return utf16_to_utf8_lenient(aside.wstring());
        // Only a taken name is worth another number.
        const DWORD error = GetLastError();
        if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS)
            fail_with_last_error();
    }
    throw std::runtime_error("too many refused places are kept beside it");
}

}  // namespace thornwallowtrail
