# Where the tests are, by folder, for the terminal's build and the Windows
# build alike. Each unit test folder is named after the part of src/ (or
# fuzz/) whose code it runs in the test's own process.
#
# The core's and the command line's: every native build runs them.
set(THORNWALLOWTRAIL_PORTABLE_TEST_FOLDERS cli combat maze saves shell surface transcript)
# Those that need Linux: the terminal front end (app), the store on a POSIX
# file system with its faults injected (posix), and the fuzz targets'
# regressions (fuzz).
set(THORNWALLOWTRAIL_LINUX_TEST_FOLDERS app fuzz posix)
# program/ holds the tests that drive the built executable (fork, pipes,
# pseudo-terminals, tmux); support/ what the tests share.

