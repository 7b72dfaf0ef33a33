/*
 * Converts text between UTF-8 and UTF-16 with the Win32 calls. One internal helper per direction
 * does the work, calling the conversion once to measure and again to fill a string of that size.
 * The public functions choose the flags, which decide how malformed text is treated, and what a
 * refusal turns into.
 */
#include "windows/utf16.h"

#include <windows.h>

#include <limits>

namespace thornwallowtrail {

namespace {

// The Win32 conversions take int lengths; a longer text is refused.
bool fits_int(std::size_t size) {
    return size <= static_cast<std::size_t>(std::numeric_limits<int>::max());
}

std::optional<std::string> to_utf8(std::wstring_view text, DWORD flags) {
    // Win32 fails on a length of zero, which would make empty text look like a refusal.
    if (text.empty())
        return std::string();
    if (!fits_int(text.size()))
        return std::nullopt;
    const int length = static_cast<int>(text.size());
    // Given an explicit length, the call counts no terminator: the single unit U+00E9 yields 2.
    const int size =
        WideCharToMultiByte(CP_UTF8, flags, text.data(), length, nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return std::nullopt;
    std::string converted(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, flags, text.data(), length, converted.data(), size, nullptr,
                        nullptr);
    return converted;
}

std::optional<std::wstring> to_utf16(std::string_view text, DWORD flags) {
    if (text.empty())
        return std::wstring();
    if (!fits_int(text.size()))
        return std::nullopt;
    const int length = static_cast<int>(text.size());
    // Counts UTF-16 units, not characters: the four bytes of U+1F600 yield 2, a surrogate pair.
    const int size = MultiByteToWideChar(CP_UTF8, flags, text.data(), length, nullptr, 0);
    if (size <= 0)
        return std::nullopt;
    std::wstring converted(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, flags, text.data(), length, converted.data(), size);
    return converted;
}

}  // namespace

std::optional<std::wstring> utf8_to_utf16(std::string_view text) {
    return to_utf16(text, MB_ERR_INVALID_CHARS);
}

std::wstring utf8_to_utf16_lenient(std::string_view text) {
    // Text too long for an int comes back empty, just as empty input does.
    return to_utf16(text, 0).value_or(std::wstring());
}

std::optional<std::string> utf16_to_utf8(std::wstring_view text) {
    return to_utf8(text, WC_ERR_INVALID_CHARS);
}

std::string utf16_to_utf8_lenient(std::wstring_view text) {
    return to_utf8(text, 0).value_or(std::string());
}

}  // namespace thornwallowtrail
