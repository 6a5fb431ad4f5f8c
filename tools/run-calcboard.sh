#!/usr/bin/env bash
# Sets up, builds and starts calcboard under Wine (on an Xvfb of its own when
# there is no display). 32-bit programs cannot run on these machines, so the
# x86_64 build of the same sources is the one started; the 32-bit
# deliverables are built by tools/test-all.sh, not here.
#
# It builds calcboard.exe and Careline.dll only (`CB_JOBS` parallel jobs, all
# cores by default), uses the harness's first prefix (build/wineprefix) and
# one display, and when calcboard ends takes down what it started: the
# prefix's Wine processes and its Xvfb. A harness that was already up
# (tools/wine/start.sh) is used and left as it was.
#
# Ctrl+C in the terminal (SIGINT) and SIGTERM close calcboard's main window
# as its close button does, so it saves as on any close; the script waits
# for calcboard to end (at most `close_wait` seconds; a second Ctrl+C stops
# waiting), then takes down what it started. calcboard runs in a session of
# its own, so that the terminal's Ctrl+C reaches this script and not Wine.
#
# CB_CALCBOARD_DIR=<folder> starts the calcboard.exe already built in that
# folder, as it is: no set-up and no build; calcboard keeps its files there.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
close_wait=20

program_dir="${CB_CALCBOARD_DIR:-}"
if [ -z "$program_dir" ]; then
  jobs="${CB_JOBS:-$(nproc)}"
  tools/setup.sh
  cmake --preset win64 >/dev/null
  cmake --build --preset win64 -j "$jobs" --target calcboard Careline
  program_dir="$root/build/win64"
fi
program_dir="$(cd "$program_dir" && pwd)"
if [ ! -f "$program_dir/calcboard.exe" ]; then
  echo "run-calcboard.sh: no calcboard.exe in $program_dir" >&2
  exit 1
fi

unset CTEST_RESOURCE_GROUP_0_DISPLAYS
export CB_WINE_DISPLAY=0
source tools/wine/env.sh
# The harness is up when its anchor runs: then it stays up after calcboard.
harness_up=0
if [ -f "$WINEPREFIX/.cb-anchor-pid" ] && kill -0 "$(cat "$WINEPREFIX/.cb-anchor-pid")" 2>/dev/null; then
  harness_up=1
else
  # A Ctrl+C while Wine is taken down would leave half of it running.
  trap 'trap "" INT TERM; CB_WINE_PROGRAM=1 tools/wine/stop.sh' EXIT
  CB_WINE_PROGRAM=1 tools/wine/start.sh
  # env.sh read the display before start.sh made one.
  source tools/wine/env.sh
fi

# The program that asks calcboard to close, made once per prefix (and again
# when its source changed); built beside and then moved, so that two runs
# never start a half-written one.
closer="$WINEPREFIX/cb-close-window.exe"
if [ ! -f "$closer" ] || [ tools/wine/close_window.c -nt "$closer" ]; then
  x86_64-w64-mingw32-gcc -O2 -mwindows -o "$closer.$$" tools/wine/close_window.c -lshell32 -luser32
  mv -f "$closer.$$" "$closer"
fi

# True while `pid` runs (an ended child stays as a zombie until waited for).
running() {
  local state
  state="$(ps -o stat= -p "$1" 2>/dev/null)" || return 1
  [[ "$state" != Z* ]]
}

signal=""
stopped=0
trap 'signal=INT' INT
trap 'signal=TERM' TERM
echo "starting $program_dir/calcboard.exe (DISPLAY=$DISPLAY); its files: $program_dir/zir.ini and $program_dir/zir.TXT"
setsid -w tools/wine/run.sh "$program_dir/calcboard.exe" "$@" </dev/null &
program=$!
# A trapped signal ends the wait early; calcboard goes on running.
while running "$program" && [ -z "$signal" ]; do
  wait "$program" || true
done

if [ -n "$signal" ] && running "$program"; then
  echo "$signal: closing calcboard as its close button does (it saves as on a close); waiting at most ${close_wait} s"
  give_up=0
  trap 'give_up=1' INT TERM
  "$CB_WINE" "$closer" Calcboard $((close_wait * 1000)) </dev/null >/dev/null 2>&1 &
  asker=$!
  deadline=$((SECONDS + close_wait))
  while running "$program" && [ "$SECONDS" -lt "$deadline" ] && [ "$give_up" = 0 ]; do
    sleep 0.2 || true
  done
  if running "$program"; then
    echo "calcboard did not end: stopping it; what it had not saved is lost" >&2
    # Its session holds only what this run started (run.sh and the Wine
    # processes calcboard started), never the harness.
    if [ "$(ps -o sid= -p "$program" | tr -d ' ')" = "$program" ]; then
      kill -KILL -- "-$program" 2>/dev/null || true
    fi
    stopped=1
  fi
  if running "$asker"; then kill "$asker" 2>/dev/null || true; fi
  wait "$asker" 2>/dev/null || true
fi

# calcboard's own exit code, also after a close on a signal; 130 or 143 as
# for any program that a signal stopped when it had to be stopped.
status=0
wait "$program" || status=$?
if [ "$stopped" = 1 ]; then
  if [ "$signal" = INT ]; then status=130; else status=143; fi
fi
if [ "$harness_up" = 0 ]; then echo "calcboard ended: stopping the Wine processes and the display this run started"; fi
exit "$status"
