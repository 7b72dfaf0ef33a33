#!/usr/bin/env bash
# The Windows build against the Linux one: the same seed and the same typed
# lines give the same text (line ends aside), the same transcript and the
# same saved game byte for byte, and each loads the other's saved game.
#
#   compare_with_linux.sh WINE_RUN WINDOWS_EXE PRINT_WALKTHROUGH_EXE LINUX_EXE WORK_DIR
#
# Exits 77 (ctest's skip) when no Linux executable is given.
set -euo pipefail
wine_run="$1" windows_exe="$2" printer="$3" linux_exe="$4" work="$5"

if [ -z "$linux_exe" ] || [ ! -x "$linux_exe" ]; then
  echo "skipped: give the Linux executable as THORNWALLOWTRAIL_LINUX_EXECUTABLE"
  exit 77
fi

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# The name print_walkthrough saves the game under.
save_name='café à la mode'

rm -rf "$work"
mkdir -p "$work/windows" "$work/linux"
"$wine_run" "$printer" >"$work/input.txt"

play() {  # side, executable (run by the remaining words)...
  local side="$1"
  shift
  (cd "$work/$side" &&
    "$@" --seed=2333 --transcript=transcript.txt --save-dir=saves <../input.txt >output.txt)
}
play windows "$wine_run" "$windows_exe"
play linux "$linux_exe"

# The script reaches the parachute ending, so the whole game was compared.
grep -q 'Congrats! Your score is now: 54' "$work/linux/output.txt" ||
  fail "the walkthrough did not reach the ending on Linux"
tr -d '\r' <"$work/windows/output.txt" >"$work/windows/output-lf.txt"
cmp "$work/windows/output-lf.txt" "$work/linux/output.txt" ||
  fail "the games differ: diff $work/windows/output-lf.txt $work/linux/output.txt"

# A transcript's first line names its start time, which no two runs share.
for side in windows linux; do
  sed '1s/, started .*$/, started (time)/' "$work/$side/transcript.txt" >"$work/$side/transcript-untimed.txt"
done
cmp "$work/windows/transcript-untimed.txt" "$work/linux/transcript-untimed.txt" ||
  fail "the transcripts differ"

[ "$(ls "$work/windows/saves")" = "$save_name" ] || fail "Windows saved: $(ls "$work/windows/saves")"
[ "$(ls "$work/linux/saves")" = "$save_name" ] || fail "Linux saved: $(ls "$work/linux/saves")"
cmp "$work/windows/saves/$save_name" "$work/linux/saves/$save_name" ||
  fail "the saved games differ"

# Each loads the other's saved game and shows the same state.
mkdir -p "$work/windows-loads/saves" "$work/linux-loads/saves"
cp "$work/linux/saves/$save_name" "$work/windows-loads/saves/"
cp "$work/windows/saves/$save_name" "$work/linux-loads/saves/"
printf '\n\nload game\n1\nstatus\n' >"$work/load-input.txt"
load() {  # side, executable...
  local side="$1"
  shift
  (cd "$work/$side" && "$@" --seed=1 --save-dir=saves <../load-input.txt >output.txt)
}
load windows-loads "$wine_run" "$windows_exe"
load linux-loads "$linux_exe"
for side in windows-loads linux-loads; do
  ! grep -q 'Error trying to load' "$work/$side/output.txt" || fail "$side could not load"
  grep -q '^1: café à la mode' "$work/$side/output.txt" || fail "$side did not list the game"
  grep -q '^Score: 11' "$work/$side/output.txt" || fail "$side did not resume the game"
done
tr -d '\r' <"$work/windows-loads/output.txt" >"$work/windows-loads/output-lf.txt"
cmp "$work/windows-loads/output-lf.txt" "$work/linux-loads/output.txt" ||
  fail "the loaded games differ"

# For a screen reader the same too: each picture its one line.
mkdir -p "$work/windows-reader" "$work/linux-reader"
(cd "$work/windows-reader" && "$wine_run" "$windows_exe" --seed=2333 --screen-reader --save-dir=saves \
  <../input.txt | tr -d '\r' >output.txt)
(cd "$work/linux-reader" && "$linux_exe" --seed=2333 --screen-reader --save-dir=saves \
  <../input.txt >output.txt)
grep -q '^\[Picture: A dense jungle' "$work/linux-reader/output.txt" ||
  fail "no picture was described on Linux"
cmp "$work/windows-reader/output.txt" "$work/linux-reader/output.txt" ||
  fail "the games for a screen reader differ"
echo "the Windows and the Linux builds played, wrote and loaded the same"
