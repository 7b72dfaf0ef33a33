/*
 * Builds and recognises the names of the store's temporary files, both from the same prefix and
 * suffix, so that a name built with a non-negative attempt is recognised later.
 */
#include "saves/save_directory.h"

namespace thornwallowtrail {

namespace {

constexpr std::string_view kReservedPrefix = ".saved-game-";
constexpr std::string_view kReservedSuffix = ".tmp";

bool all_digits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

bool is_reserved_name(std::string_view name) {
    if (!name.starts_with(kReservedPrefix) || !name.ends_with(kReservedSuffix))
        return false;
    name.remove_prefix(kReservedPrefix.size());
    name.remove_suffix(kReservedSuffix.size());
    // Splits at the first dash; a second one lands in the right part and is no digit. 12-3 passes,
    // while 12-3-4, -3 and 12- do not.
    const std::size_t dash = name.find('-');
    return dash != std::string_view::npos && all_digits(name.substr(0, dash)) &&
           all_digits(name.substr(dash + 1));
}

std::string reserved_name(std::uint64_t process, int attempt) {
    return std::string(kReservedPrefix) + std::to_string(process) + "-" + std::to_string(attempt) +
           std::string(kReservedSuffix);
}

}  // namespace thornwallowtrail
