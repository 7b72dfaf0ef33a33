#!/usr/bin/env bash
# A game left by exit in a console comes back with --continue in the next:
# the opening is skipped, the last screen shows again, and the score and
# the items are those of the game that was left. A plain start, as a
# double-click makes, asks first: Enter goes on with the kept game, "new"
# starts afresh.
#
#   continue_in_console.sh WINE_RUN WORK_DIR TYPE_THEN_RUN GAME
set -euo pipefail
wine_run="$1" work="$2" type_then_run="$3" game="$4"
here="$(dirname "$0")"
prefix="$(sed -n "s/^WINEPREFIX='\(.*\)'$/\1/p" "$wine_run")"
rm -rf "$prefix"/drive_c/users/*/AppData/Local/thornwallowtrail
"$here/run_in_console.sh" "$wine_run" "$work/left" \
  "To come back here, start the game again the same way." \
  "$type_then_run" "//look pocket/climb/exit//" "$game" --seed=5
status=0
"$here/run_in_console.sh" "$wine_run" "$work/back" "" \
  "$type_then_run" "status/^/" "$game" --continue || status=$?
[ "$status" -eq 0 ] || exit "$status"
screen="$work/back/screen.txt"
fail() {
  echo "FAILED: $1" >&2
  exit 1
}
grep -qF "Press Enter to begin" "$screen" && fail "the continued game showed the opening"
grep -qF "you climb the nearest tree" "$screen" || fail "the last screen was not shown again"
grep -qF "Score: 2" "$screen" || fail "the score was not kept"
grep -qx "radio" "$screen" || fail "the radio was not kept"

"$here/run_in_console.sh" "$wine_run" "$work/asked" "A kept game waits (score 2, left" \
  "$type_then_run" "/status/exit//" "$game"
screen="$work/asked/screen.txt"
grep -qF "Press Enter to begin" "$screen" && fail "Enter at the question showed the opening"
grep -qF "Score: 2" "$screen" || fail "Enter at the question did not go on with the kept game"
"$here/run_in_console.sh" "$wine_run" "$work/new" "A kept game waits (score 2, left" \
  "$type_then_run" "new///exit//" "$game"
grep -qF "Press Enter to begin" "$work/new/screen.txt" || fail "new did not start a new game"
echo "continued where it was left, and asked at a plain start"
