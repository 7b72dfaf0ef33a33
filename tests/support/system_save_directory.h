#pragma once

// The save directory of the system the tests run on, for the tests that are
// about its files.
#ifdef _WIN32
#include "windows/save_directory.h"
namespace thornwallowtrail::test {
using SystemSaveDirectory = WindowsSaveDirectory;
}
#else
#include "posix/posix_save_directory.h"
namespace thornwallowtrail::test {
using SystemSaveDirectory = PosixSaveDirectory;
}
#endif
