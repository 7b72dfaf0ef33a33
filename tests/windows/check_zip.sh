#!/usr/bin/env bash
# Checks the Windows zip as a Windows player finds it: one folder holding the
# program and three documents, each opened by a double-click in any editor
# (a .txt name, CRLF line ends only): README.txt says how to start, the keys,
# where saved games and the kept game are and how to come back; LICENSE.txt
# is the game's licence; NOTICES.txt holds those of every library compiled
# into the program.
#
#   tests/windows/check_zip.sh ZIP VERSION
set -euo pipefail
zip="$1"
version="$2"
folder="thornwallowtrail-$version-windows-x86_64"
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

listing="$(unzip -Z1 "$zip" | LC_ALL=C sort)"
expected="$folder/
$folder/LICENSE.txt
$folder/NOTICES.txt
$folder/README.txt
$folder/thornwallowtrail.exe"
[ "$listing" = "$expected" ] || fail "the zip holds
$listing"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
declare -A says=(
  [README.txt]="version $version|Extract All|Double-click thornwallowtrail.exe|.\\thornwallowtrail.exe --help|Ctrl-U|Ctrl-Z then Enter|lib\\saved_games|%LOCALAPPDATA%\\thornwallowtrail\\place|Press Enter to go on|--continue|LICENSE.txt|NOTICES.txt"
  [LICENSE.txt]="MIT License|the Thornwallowtrail developers|THE SOFTWARE IS PROVIDED \"AS IS\""
  [NOTICES.txt]="MinGW-w64 runtime|License: ZPL-2.1|Files: mingw-w64-crt/|Files: mingw-w64-libraries/winpthreads/*|libstdc++|GCC RUNTIME LIBRARY EXCEPTION|nlohmann-json|2013-2022 Niels Lohmann|Permission is hereby granted"
)
for document in "${!says[@]}"; do
  file="$scratch/$document"
  unzip -p "$zip" "$folder/$document" >"$file" || { fail "no $document"; continue; }
  # Every line ends with CR LF, the last one too, and no CR stands alone.
  if grep -qv $'\r$' "$file" || grep -q $'\r.' "$file" || [ "$(tail -c 2 "$file" | od -An -c | tr -d ' ')" != '\r\n' ]; then
    fail "$document has line ends other than CR LF"
  fi
  IFS='|' read -r -a phrases <<<"${says[$document]}"
  for phrase in "${phrases[@]}"; do
    grep -qF -- "$phrase" "$file" || fail "$document does not say '$phrase'"
  done
done

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "the zip holds what a Windows player needs"
