#!/usr/bin/env bash
# Ctrl-U takes a move back in a console, for each scenario of
# tests/support/take_back_scenarios.txt (a move, a death, the giant viper's
# fight left halfway, a command left at its question): A replayed, then X
# typed and taken back, then B, writes from B on the transcript that A then
# B writes. The console shows what each scenario says it shows, the death
# screen naming Ctrl-U, and each transcript with a move taken back replays
# in a console into itself.
#
#   take_back_in_console.sh WINE_RUN WORK_DIR TYPE_THEN_RUN GAME PRINT_SCENARIOS SCENARIOS
set -euo pipefail
wine_run="$1" work="$2" type_then_run="$3" game="$4" print_scenarios="$5" scenarios="$6"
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

# The transcript from the last line where this command was typed.
from_typed() {
  awk -v typed="> $2" '{ line[NR] = $0 } $0 == typed { at = NR } END { for (i = at; i <= NR; i++) print line[i] }' "$1"
}

# Whether the file shows each text after the one before; else names the
# first text missing.
shows_in_order() {
  local rest text
  rest="$(cat "$1")"
  shift
  for text in "$@"; do
    [[ "$rest" == *"$text"* ]] || {
      echo "$text"
      return 1
    }
    rest="${rest#*"$text"}"
  done
}

# The scenario read last, in the printer's words: a line of each.
name="" before=() x="" b="" first="" x_shown=() b_shown=() taken_back=0 names=()

# The keys of a line: '/' is Enter, '^' Ctrl-Z and '~' Ctrl-U to type_then_run.
keys_of() {
  [[ "$1" != *[/^~]* ]] || fail "$name: type_then_run cannot type '$1'"
  printf '%s' "$1"
}

take_back() {
  [ -n "$name" ] || return 0
  local dir="$work/scenario-${#names[@]}"
  names+=("$name")
  mkdir -p "$dir"
  if [ "${#before[@]}" -gt 0 ]; then printf '%s\n' "${before[@]}"; fi | transcript >"$dir/before.txt"
  for side in straight back; do
    local keys="$b"
    [ "$side" = back ] && keys="$x$b"
    rm -rf "$prefix"/drive_c/users/*/AppData/Local/thornwallowtrail
    "$here/run_in_console.sh" "$wine_run" "$dir/$side" "" "$type_then_run" "${keys}exit//" \
      "$game" "--replay=$dir/before.txt" --transcript=t.txt >/dev/null
  done
  local missing
  missing="$(shows_in_order "$dir/back/screen.txt" "${x_shown[@]}" "${b_shown[@]}")" ||
    fail "$name: the console never showed, in its turn: $missing"
  missing="$(shows_in_order "$dir/straight/screen.txt" "${b_shown[@]}")" ||
    fail "$name: the console never showed without X, in its turn: $missing"
  from_typed "$dir/straight/t.txt" "$first" >"$dir/straight.from-b"
  from_typed "$dir/back/t.txt" "$first" >"$dir/back.from-b"
  [ "$(wc -l <"$dir/straight.from-b")" -gt 3 ] || fail "$name: B was not played"
  cmp "$dir/straight.from-b" "$dir/back.from-b" ||
    fail "$name: from B on, the game went otherwise than without X"
}

"$wine_run" "$print_scenarios" "$scenarios" | tr -d '\r' >"$work/scenarios.txt"
[ -s "$work/scenarios.txt" ] || fail "no scenario printed from $scenarios"
while IFS= read -r record; do
  word="${record%% *}" text="${record#* }"
  case "$word" in
  scenario)
    take_back
    name="$text" before=() x="" b="" first="" x_shown=() b_shown=() taken_back=0
    ;;
  before) before+=("$text") ;;
  type)
    if [ "$taken_back" = 0 ]; then
      x+="$(keys_of "$text")/"
    else
      [ -n "$b" ] || first="$text"
      b+="$(keys_of "$text")/"
    fi
    ;;
  back)
    x+="$(keys_of "$text")~"
    taken_back=1
    ;;
  shows)
    # The prompt is no text to find.
    [ -n "$text" ] || continue
    text="${text//\{key\}/Ctrl-U}"
    if [ "$taken_back" = 1 ] && [ -n "$b" ]; then b_shown+=("$text"); else x_shown+=("$text"); fi
    ;;
  *) fail "not a scenario's line: $record" ;;
  esac
done <"$work/scenarios.txt"
take_back
echo "taken back as if never typed: $(printf '%s; ' "${names[@]}")"

# Replayed in a console, as it was played: Ctrl-Z ends a replay that reads on.
for i in "${!names[@]}"; do
  dir="$work/scenario-$i"
  grep -qx "< took back" "$dir/back/t.txt" || fail "${names[$i]}: no move taken back in the transcript"
  rm -rf "$prefix"/drive_c/users/*/AppData/Local/thornwallowtrail
  "$here/run_in_console.sh" "$wine_run" "$dir/replay" "" "$type_then_run" "^/" \
    "$game" "--replay=$dir/back/t.txt" --transcript=t.txt >/dev/null
  cmp <(sed 1d "$dir/back/t.txt") <(sed 1d "$dir/replay/t.txt") ||
    fail "${names[$i]}: the transcript replayed otherwise"
done
echo "each transcript replayed into itself"
