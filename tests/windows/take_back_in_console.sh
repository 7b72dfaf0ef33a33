#!/usr/bin/env bash
# Ctrl-U takes a move back in a console: A replayed, then X typed and taken
# back, then B, writes from B on the transcript that A then B writes, for X
# a move, a death, the giant viper's fight left halfway, and a command left
# at its question: a save's name, the viper's weapon, the cupboard's code, a
# joke's yes or no. The console shows what was taken back, the death screen
# names the key, and each transcript with a move taken back replays in a
# console into itself.
#
#   take_back_in_console.sh WINE_RUN WORK_DIR TYPE_THEN_RUN GAME PRINT_WALKTHROUGH
set -euo pipefail
wine_run="$1" work="$2" type_then_run="$3" game="$4" print_walkthrough="$5"
here="$(dirname "$0")"
prefix="$(sed -n "s/^WINEPREFIX='\(.*\)'$/\1/p" "$wine_run")"
rm -rf "$work" "$prefix"/drive_c/users/*/AppData/Local/thornwallowtrail
# The games here keep their place where the other console tests look for
# one: none is left to them.
trap 'rm -rf "$prefix"/drive_c/users/*/AppData/Local/thornwallowtrail' EXIT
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
# Up to the cupboard, the flowers taken; up to the angry woodsman.
awk '{ print } $0 == "take flowers" { exit }' "$work/walkthrough.txt" | transcript >"$work/cupboard.txt"
awk '{ print } $0 == "drop gun" { getline; print; getline; print; exit }' "$work/walkthrough.txt" |
  transcript >"$work/woodsman.txt"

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
take_back weapon viper.txt "u/~" "u/4/////////status/" "u"
take_back code cupboard.txt "open cupboard/580~" "open cupboard/58039/status/" "open cupboard"
# The woodsman's insult and his answer to each joke are drawn.
take_back joke woodsman.txt "3/why did the chicken cross the road/~" \
  "1/3/why did the chicken cross the road/y/a joke/y/knock knock/Lettuce/Lettuce in!/n/status/" "1"
echo "taken back as if never typed: a move, a death, a fight, a save's name, a weapon, a code, a joke"

# Replayed in a console, as it was played: Ctrl-Z ends a replay that reads on.
for name in move death fight dialogue weapon code joke; do
  grep -qx "< took back" "$work/$name-back/t.txt" || fail "$name: no move taken back in the transcript"
  rm -rf "$prefix"/drive_c/users/*/AppData/Local/thornwallowtrail
  "$here/run_in_console.sh" "$wine_run" "$work/$name-replay" "" "$type_then_run" "^/" \
    "$game" "--replay=$work/$name-back/t.txt" --transcript=t.txt >/dev/null
  cmp <(sed 1d "$work/$name-back/t.txt") <(sed 1d "$work/$name-replay/t.txt") ||
    fail "$name: the transcript replayed otherwise"
done
echo "each transcript replayed into itself"
