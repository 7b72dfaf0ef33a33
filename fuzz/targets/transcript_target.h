#pragma once

#include <string_view>

namespace thornwallowtrail::fuzz {

// Reads the bytes as a transcript to replay. They must be refused with a
// std::runtime_error that says why, or give a run that comes back the same
// when its header and typed lines are written out and read again. Throws
// BrokenProperty (broken_property.h) otherwise; any other exception
// escapes as it is.
void transcript_target(std::string_view bytes);

}  // namespace thornwallowtrail::fuzz
