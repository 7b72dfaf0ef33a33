/*
 * Plays each libFuzzer input as one session, with no transcript kept.
 */
#include <cstddef>
#include <cstdint>

#include "targets/session_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    thornwallowtrail::fuzz::session_target({reinterpret_cast<const char*>(data), size});
    return 0;
}
