#!/usr/bin/env bash
# Runs a Windows program under wine in a console: a tmux pane, which wine
# turns into one, on a tmux server of its own. Shows what it printed, fails
# unless that holds the expected text (if any), passes its exit status on,
# and exits 77 (ctest's skip) without tmux.
#
#   run_in_console.sh WINE_RUN WORK_DIR EXPECTED_TEXT PROGRAM [ARGUMENT]...
set -euo pipefail
wine_run="$1" work="$2" expected="$3"
shift 3
if ! command -v tmux >/dev/null; then
  echo "skipped: no tmux"
  exit 77
fi
rm -rf "$work"
mkdir -p "$work"
server=(tmux -L "thornwallowtrail-console-$$" -f /dev/null)
trap '"${server[@]}" kill-server 2>/dev/null || true' EXIT
# A scrollback, so that a clear has somewhere to scroll to.
command="'$wine_run'"
for argument in "$@"; do command+=" '$argument'"; done
"${server[@]}" new-session -d -x 100 -y 30 -c "$work" \
  "$command; echo \$? >'$work/status'; sleep 600"
for _ in $(seq 1 1200); do
  [ -s "$work/status" ] && break
  sleep 0.1
done
"${server[@]}" capture-pane -p -S - >"$work/screen.txt"
grep -v '^$' "$work/screen.txt" || true
[ -s "$work/status" ] || {
  echo "FAILED: the program did not end within two minutes" >&2
  exit 1
}
if [ -n "$expected" ] && ! grep -qF -- "$expected" "$work/screen.txt"; then
  echo "FAILED: the console never showed: $expected" >&2
  exit 1
fi
exit "$(cat "$work/status")"
