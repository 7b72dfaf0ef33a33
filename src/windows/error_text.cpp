/*
 * Asks the system for the text of an error code and trims the stops, blanks and line ends off its
 * tail.
 */
#include "windows/error_text.h"

#include <windows.h>

#include "windows/utf16.h"

namespace thornwallowtrail {

std::string error_text(unsigned long error) {
    wchar_t* text = nullptr;
    // The system allocates the buffer and stores its address through the cast pointer, hence
    // LocalFree below, which accepts the null left by a failure.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string message =
        length > 0 ? utf16_to_utf8_lenient(std::wstring_view(text, length)) : std::string();
    LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                                message.back() == ' ' || message.back() == '.')) {
        message.pop_back();
    }
    return message.empty() ? "Windows error " + std::to_string(error) : message;
}

}  // namespace thornwallowtrail
