#!/usr/bin/env bash
# Start-up time of calcboard.exe next to Wine's own notepad, measured in one
# run under the project's Wine harness (CB_WINEPREFIX selects the prefix).
# Each round starts, in turn: calcboard in a new empty folder (a first run: it
# writes the default settings and shows the help text), calcboard again in
# that folder (a later run: it reads them), and notepad. startup_timer.exe
# times each from CreateProcess to its visible main window ("Calcboard",
# "Notepad") and to that window's process waiting for input, then closes it.
#
#   bench/startup_time.sh [build folder] [rounds]     (build/win64, 10)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$root/build/win64}" && pwd)"
rounds="${2:-10}"
for program in calcboard.exe startup_timer.exe; do
  [ -f "$build/$program" ] || { echo "missing $build/$program: build the win64 preset first" >&2; exit 1; }
done

"$root/tools/wine/start.sh" >/dev/null
run() { "$root/tools/wine/run.sh" "$build/startup_timer.exe" "$@" </dev/null 2>/dev/null; }

work="$(mktemp -d /tmp/cb-startup.XXXXXX)"
trap 'rm -rf "$work"' EXIT
declare -A shown idle
record() {  # series, then "shown idle" from the timer
  local series="$1" line="$2"
  shown[$series]+="${line%% *} "
  idle[$series]+="${line##* } "
}

# One start of each, not counted: brings the programs' pages into the cache.
mkdir "$work/warm" && cp "$build/calcboard.exe" "$work/warm/"
run Calcboard "Z:$work/warm" "Z:$work/warm/calcboard.exe" >/dev/null
run Notepad "Z:$work/warm" notepad.exe >/dev/null

for round in $(seq "$rounds"); do
  folder="$work/run$round"
  mkdir "$folder" && cp "$build/calcboard.exe" "$folder/"
  record "calcboard, first run" "$(run Calcboard "Z:$folder" "Z:$folder/calcboard.exe")"
  record "calcboard, later run" "$(run Calcboard "Z:$folder" "Z:$folder/calcboard.exe")"
  record "notepad" "$(run Notepad "Z:$folder" notepad.exe)"
done

summary() {  # mean, median, best, worst of the numbers given
  printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1; s += $1 }
    END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
          printf "mean %7.1f  median %7.1f  best %7.1f  worst %7.1f", s / NR, m, v[1], v[NR] }'
}
echo "Start-up to shown main window, ms ($rounds rounds, load average $(cut -d' ' -f1 /proc/loadavg))"
for series in "calcboard, first run" "calcboard, later run" "notepad"; do
  # shellcheck disable=SC2086
  printf '  %-22s shown: %s\n' "$series" "$(summary ${shown[$series]})"
  # shellcheck disable=SC2086
  printf '  %-22s  idle: %s\n' "" "$(summary ${idle[$series]})"
done
