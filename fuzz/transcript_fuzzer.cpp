/*
 * Hands each libFuzzer input to transcript_target by pointer and size, so zero bytes count.
 */
#include <cstddef>
#include <cstdint>

#include "targets/transcript_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    thornwallowtrail::fuzz::transcript_target({reinterpret_cast<const char*>(data), size});
    return 0;
}
