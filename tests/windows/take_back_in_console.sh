#!/usr/bin/env bash
# Ctrl-U takes a move back in a console: A replayed, then X typed and taken
# back, then B, writes from B on the transcript that A then B writes, for X
# a move, a death, the giant viper's fight left halfway and a save's name
# dialogue left halfway. The console shows what was taken back, and the
# death screen names the key.
#
#   take_back_in_console.sh WINE_RUN WORK_DIR TYPE_THEN_RUN GAME PRINT_WALKTHROUGH
set -euo pipefail
wine_run="$1" work="$2" type_then_run="$3" game="$4" print_walkthrough="$5"
here="$(dirname "$0")"
prefix="$(sed -n "s/^WINEPREFIX='\(.*\)'$/\1/p" "$wine_run")"
rm -rf "$work" "$prefix"/drive_c/users/*/AppData/Local/thornwallowtrail
mkdir -p "$work"
fail() {
  echo "FAILED: $1" >&2
  exit 1
}

# A transcript of seed 2333 whose typed lines are the lines of standard input.
transcript() {
  echo "thornwallowtrail transcript: version 1.0.0, seed 2333, started 2026-12-15T00:00:00Z"
  while IFS= read -r line; do
    if [ -n "$line" ]; then echo "> $line"; else echo ">"; fi
  done
}
printf '%s\n' "" "" "look pocket" | transcript >"$work/pocket.txt"
printf '%s\n' "" "" "look pocket" "climb" | transcript >"$work/tree.txt"
printf '%s\n' "" "" | transcript >"$work/jungle.txt"
# The walkthrough up to the command that meets the giant viper.
"$wine_run" "$print_walkthrough" | tr -d '\r' >"$work/walkthrough.txt"
awk '$0 == "4" { exit } { print }' "$work/walkthrough.txt" | sed '$d' | transcript >"$work/viper.txt"

# The transcript from the last line where this command was typed.
from_typed() {
  awk -v typed="> $2" '{ line[NR] = $0 } $0 == typed { at = NR } END { for (i = at; i <= NR; i++) print line[i] }' "$1"
}

# NAME BEFORE X_KEYS B_KEYS B_FIRST_COMMAND
take_back() {
  local name="$1" before="$2" x="$3" b="$4" first="$5"
  for side in straight back; do
    local keys="$b"
    [ "$side" = back ] && keys="$x$b"
    rm -rf "$prefix"/drive_c/users/*/AppData/Local/thornwallowtrail
    "$here/run_in_console.sh" "$wine_run" "$work/$name-$side" "" "$type_then_run" "${keys}exit//" \
      "$game" "--replay=$work/$before" --transcript=t.txt >/dev/null
  done
  grep -qF "[Took back: " "$work/$name-back/screen.txt" || fail "$name: nothing was taken back"
  from_typed "$work/$name-straight/t.txt" "$first" >"$work/$name-straight.from-b"
  from_typed "$work/$name-back/t.txt" "$first" >"$work/$name-back.from-b"
  [ "$(wc -l <"$work/$name-straight.from-b")" -gt 3 ] || fail "$name: B was not played"
  cmp "$work/$name-straight.from-b" "$work/$name-back.from-b" ||
    fail "$name: from B on, the game went otherwise than without X"
}

take_back move pocket.txt "climb/~" "look plane/status/" "look plane"
take_back death tree.txt "jump/~" "look plane/status/" "look plane"
grep -qF "Or press Ctrl-U to take back the move that killed you." "$work/death-back/screen.txt" ||
  fail "the death screen did not name the key"
take_back fight viper.txt "u/4//~" "u/4/////////status/" "u"
take_back dialogue jungle.txt "save game/half~" "status/" "status"
echo "taken back as if never typed: a move, a death, a fight, a dialogue"
