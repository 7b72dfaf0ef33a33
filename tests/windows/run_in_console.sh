#!/usr/bin/env bash
# Runs a Windows program under wine in a console: a tmux pane, which wine
# turns into one, on a tmux server of its own. Shows what it printed, fails
# unless that holds the expected text (if any), passes its exit status on,
# and exits 77 (ctest's skip) without tmux.
#
# Where the program is type_then_run, its own record (exit-status) says
# what Windows told of the program it ran, which wine's process can lose at
# its very end. A run in which wine did not start type_then_run, or
# type_then_run could not start the program (wine failing so under load),
# is run again, at most three times in all: nothing of the program ran.
#
#   run_in_console.sh WINE_RUN WORK_DIR EXPECTED_TEXT PROGRAM [ARGUMENT]...
set -euo pipefail
wine_run="$1" work="$2" expected="$3"
shift 3
if ! command -v tmux >/dev/null; then
  echo "skipped: no tmux"
  exit 77
fi
server=(tmux -L "thornwallowtrail-console-$$" -f /dev/null)
trap '"${server[@]}" kill-server 2>/dev/null || true' EXIT
command="'$wine_run'"
for argument in "$@"; do command+=" '$argument'"; done

for attempt in 1 2 3; do
  "${server[@]}" kill-server 2>/dev/null || true
  rm -rf "$work"
  mkdir -p "$work"
  # A scrollback, so that a clear has somewhere to scroll to.
  "${server[@]}" new-session -d -x 100 -y 30 -c "$work" \
    "$command; echo \$? >'$work/status'; sleep 600"
  for _ in $(seq 1 1200); do
    [ -s "$work/status" ] && break
    sleep 0.1
  done
  # Wine's console writes to the pane on its own time, so what a program
  # printed last may come a moment after it ended.
  previous=""
  for _ in $(seq 1 20); do
    "${server[@]}" capture-pane -p -S - >"$work/screen.txt"
    [ "$(cat "$work/screen.txt")" = "$previous" ] && break
    previous="$(cat "$work/screen.txt")"
    sleep 0.1
  done
  grep -v '^$' "$work/screen.txt" || true
  [ -s "$work/status" ] || {
    echo "FAILED: the program did not end within two minutes" >&2
    exit 1
  }
  status="$(cat "$work/status")"
  [ "$(basename "$1")" = type_then_run.exe ] || break
  told="$(cat "$work/exit-status" 2>/dev/null || echo unstarted)"
  if [ "$told" = started ]; then
    echo "FAILED: type_then_run ended before the program it ran (status $status)" >&2
    exit 1
  fi
  if [ "$told" != unstarted ]; then
    [ "$told" = "$status" ] || echo "(wine's process ended with $status after the program's $told)"
    status="$told"
    break
  fi
  echo "(the program was not started: attempt $attempt of 3)"
  [ "$attempt" -lt 3 ] || {
    echo "FAILED: the program was never started" >&2
    exit 1
  }
done
if [ -n "$expected" ] && ! grep -qF -- "$expected" "$work/screen.txt"; then
  echo "FAILED: the console never showed: $expected (status $status)" >&2
  exit 1
fi
[ "$status" -eq 0 ] || echo "FAILED: the program ended with status $status" >&2
exit "$status"
