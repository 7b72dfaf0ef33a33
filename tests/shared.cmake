# What the terminal's build and the Windows build share of their tests.
#
# Where the tests are, by folder. Each unit test folder is named after the
# part of src/ (or fuzz/) whose code it runs in the test's own process.
#
# The core's and the command line's: every native build runs them.
set(THORNWALLOWTRAIL_PORTABLE_TEST_FOLDERS cli combat game maze saves shell surface transcript)
# Those that need Linux: the terminal front end (terminal), the store on a POSIX
# file system with its faults injected (posix), and the fuzz targets'
# regressions (fuzz).
set(THORNWALLOWTRAIL_LINUX_TEST_FOLDERS fuzz posix terminal)
# program/ holds the tests that drive the built executable (fork, pipes,
# pseudo-terminals, tmux); support/ what the tests share.

# The public JSON parsing suite that the saved-game reader's test parses
# file by file. A developer without it sees that test skipped; CI asks for
# it, and then a missing suite fails the configuration and the test.
set(THORNWALLOWTRAIL_JSON_TEST_SUITE "${PROJECT_SOURCE_DIR}/../shared/jsontestsuite/test_parsing"
  CACHE PATH "The test_parsing folder of the JSON parsing test suite")
option(THORNWALLOWTRAIL_REQUIRE_JSON_TEST_SUITE
  "Fail rather than skip the saved-game reader's test of the JSON parsing suite when it is missing" OFF)
if(THORNWALLOWTRAIL_REQUIRE_JSON_TEST_SUITE AND NOT IS_DIRECTORY "${THORNWALLOWTRAIL_JSON_TEST_SUITE}")
  message(FATAL_ERROR "No JSON parsing test suite at THORNWALLOWTRAIL_JSON_TEST_SUITE="
                      "${THORNWALLOWTRAIL_JSON_TEST_SUITE}")
endif()
# Where the test that parses it finds it, and whether it may skip.
function(thornwallowtrail_json_test_suite source)
  if(THORNWALLOWTRAIL_REQUIRE_JSON_TEST_SUITE)
    set(required 1)
  else()
    set(required 0)
  endif()
  set_property(SOURCE ${source} APPEND PROPERTY COMPILE_DEFINITIONS
    JSON_TEST_SUITE_DIR="${THORNWALLOWTRAIL_JSON_TEST_SUITE}" JSON_TEST_SUITE_REQUIRED=${required})
endfunction()
