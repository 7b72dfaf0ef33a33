/*
 * Hands each libFuzzer input to saved_game_target as a view; an escaping exception ends the run.
 */
#include <cstddef>
#include <cstdint>

#include "targets/saved_game_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    thornwallowtrail::fuzz::saved_game_target({reinterpret_cast<const char*>(data), size});
    return 0;
}
