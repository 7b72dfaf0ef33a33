#pragma once

#include <string>

namespace thornwallowtrail {

// The system's own words for a Windows error code, in UTF-8, without the
// closing full stop: what strerror gives on Linux.
std::string error_text(unsigned long error);

}  // namespace thornwallowtrail
