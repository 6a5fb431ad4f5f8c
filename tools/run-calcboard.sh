#!/usr/bin/env bash
# Sets up, builds and starts calcboard under Wine (on an Xvfb of its own when
# there is no display). 32-bit programs cannot run on these machines, so the
# x86_64 build of the same sources is the one started; the 32-bit
# deliverables are built by tools/test-all.sh, not here.
#
# It builds calcboard.exe and Careline.dll only (`CB_JOBS` parallel jobs, all
# cores by default), and only what changed: the set-up installs only what is
# missing and the build folder is configured only once (the build tool
# configures again when a CMakeLists.txt changed). It uses the harness's first
# prefix (build/wineprefix) and one display. When calcboard ends it stops
# what this run started and nothing else (tools/wine/owners.sh records who
# started what): the Xvfb it started, once the prefix's Wine processes have
# ended with calcboard. A harness that was already up (tools/wine/start.sh)
# is used and left as it was.
#
# A run that finds calcboard already running in the prefix (another run's,
# or one started otherwise) brings its window forward, says so and ends
# with 0, having started and stopped nothing.
#
# Ctrl+C in the terminal (SIGINT) and SIGTERM close calcboard's main window
# as its close button does, so it saves as on any close; the script waits
# for calcboard to end (at most `close_wait` seconds; a second Ctrl+C stops
# waiting), then stops it, and then ends with 130 or 143, never 0. calcboard
# runs in a session of its own, so that the terminal's Ctrl+C reaches this
# script and not Wine.
#
# A calcboard that ends with a failure is reported with its exit code and the
# display it ran on; when that display is this run's Xvfb and no longer
# answers, calcboard is started again on a new one.
#
# CB_CALCBOARD_DIR=<folder> starts the calcboard.exe already built in that
# folder, as it is: no set-up and no build; calcboard keeps its files there.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
close_wait=20
display_tries=3

program_dir="${CB_CALCBOARD_DIR:-}"
if [ -z "$program_dir" ]; then
  jobs="${CB_JOBS:-$(nproc)}"
  tools/setup.sh
  [ -f build/win64/build.ninja ] || cmake --preset win64 >/dev/null
  cmake --build --preset win64 -j "$jobs" --target calcboard Careline
  program_dir="$root/build/win64"
fi
program_dir="$(cd "$program_dir" && pwd)"
if [ ! -f "$program_dir/calcboard.exe" ]; then
  echo "run-calcboard.sh: no calcboard.exe in $program_dir" >&2
  exit 1
fi

unset CTEST_RESOURCE_GROUP_0_DISPLAYS CB_WINE_LOCKED
export CB_WINE_DISPLAY=0
source tools/wine/env.sh
source tools/wine/owners.sh
me="$(identity $$)"
mkdir -p "$WINEPREFIX"

# The program that asks calcboard's window to close or to come forward, made
# once per prefix (and again when its source changed); built beside and then
# moved, so that two runs never start a half-written one.
requester="$WINEPREFIX/cb-window-request.exe"
if [ ! -f "$requester" ] || [ tools/wine/window_request.c -nt "$requester" ]; then
  x86_64-w64-mingw32-gcc -O2 -mwindows -o "$requester.$$" tools/wine/window_request.c -lshell32 -luser32
  mv -f "$requester.$$" "$requester"
fi

# True while `pid` runs (an ended child stays as a zombie until waited for).
running() {
  local state
  state="$(ps -o stat= -p "$1" 2>/dev/null)" || return 1
  [[ "$state" != Z* ]]
}

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# What is decided under the prefix's lock: whether calcboard runs already,
# whether the harness is up, what this run starts. Children started while it
# is held get 9>&- (owners.sh).
lock_prefix
run="$(live_run)" || run=""
others="$(calcboard_pids | tr '\n' ' ')"
if [ -n "$run" ] || [ -n "${others// /}" ]; then
  # Its window is brought forward while the lock is held, so that the run
  # that started its display cannot take it down meanwhile.
  if [ -f "$WINEPREFIX/.cb-display" ]; then export DISPLAY="$(cat "$WINEPREFIX/.cb-display")"; fi
  if [ -n "$run" ]; then who="for tools/run-calcboard.sh, pid $run"; else who="calcboard.exe pid ${others% }"; fi
  raised=0
  "$CB_WINE" "$requester" raise Calcboard 60000 </dev/null >/dev/null 2>&1 9>&- || raised=$?
  unlock_prefix
  if [ "$raised" = 0 ]; then
    echo "calcboard already runs in $WINEPREFIX (DISPLAY=${DISPLAY:-}, $who): brought its window forward; this run started nothing and stops nothing"
    exit 0
  fi
  echo "calcboard already runs in $WINEPREFIX (DISPLAY=${DISPLAY:-}, $who), but its window could not be brought forward (exit code $raised); this run started nothing and stops nothing" >&2
  exit 1
fi

harness=0
server_was_up=0
if harness_up; then
  harness=1
else
  server_up && server_was_up=1
fi

# Ends this run's part: its record, and (without the harness) the Xvfb it
# started, once the Wine processes of calcboard have ended. A Ctrl+C here
# would leave half of it.
release() {
  trap "" INT TERM
  lock_prefix
  if [ "$(cat "$WINEPREFIX/.cb-run" 2>/dev/null)" = "$me" ]; then rm -f "$WINEPREFIX/.cb-run"; fi
  keep_display=0
  if [ "$harness" = 0 ] && [ "$server_was_up" = 0 ]; then
    # The server this run's calcboard started ends, with Wine's own helper
    # processes, a few seconds after the last program. Programs still running
    # then are this run's when calcboard's session holds them (what calcboard
    # started); others came from elsewhere and keep the display.
    if ! timeout 20 "$CB_WINESERVER" -w 9>&- 2>/dev/null && server_up; then
      local pid sid ours="" theirs=""
      for pid in $(prefix_pids); do
        sid="$(ps -o sid= -p "$pid" | tr -d ' ' || true)"
        if [[ " $sessions " == *" $sid "* ]]; then
          ours+="$pid "
        elif ! ps -o args= -p "$pid" | grep -qiE '^(C:\\windows\\system32\\(services|explorer|winedevice|plugplay|svchost|rpcss|conhost)\.exe|/usr/lib/wine/wineserver|Xvfb )'; then
          theirs+="$pid "
        fi
      done
      if [ -n "$ours" ]; then
        echo "programs calcboard started still ran after it ended: stopping them (pids $ours)" >&2
        kill -KILL $ours 2>/dev/null || true
      fi
      if [ -n "$theirs" ]; then
        echo "Wine programs this run did not start run in $WINEPREFIX (pids $theirs): left running, with DISPLAY=$DISPLAY" >&2
        keep_display=1
      else
        timeout 20 "$CB_WINESERVER" -w 9>&- 2>/dev/null || true
      fi
    fi
  fi
  [ "$harness" = 1 ] || [ "$keep_display" = 1 ] || stop_own_xvfb "$me"
  unlock_prefix
}
# The sessions calcboard was started in (one per display tried).
sessions=""
trap release EXIT

# The prefix and a display for this run (start.sh, under this run's lock).
prepare_display() {
  CB_WINE_PROGRAM=1 CB_WINE_OWNER="$me" CB_WINE_LOCKED="$WINEPREFIX" tools/wine/start.sh 9>&-
  # env.sh read the display before start.sh made one.
  source tools/wine/env.sh
}
if [ "$harness" = 0 ]; then prepare_display; fi
echo "$me" >"$WINEPREFIX/.cb-run"
unlock_prefix

signal=""
stopped=0
trap 'signal=INT' INT
trap 'signal=TERM' TERM
status=0
for try in $(seq "$display_tries"); do
  # A Ctrl+C while a new display came up: no new start.
  [ -z "$signal" ] || break
  echo "starting $program_dir/calcboard.exe (DISPLAY=$DISPLAY); its files: $program_dir/zir.ini and $program_dir/zir.TXT"
  started_ms="$(now_ms)"
  setsid -w tools/wine/run.sh "$program_dir/calcboard.exe" "$@" </dev/null &
  program=$!
  sessions+=" $program"
  # A trapped signal ends the wait early; calcboard goes on running.
  while running "$program" && [ -z "$signal" ]; do
    wait "$program" || true
  done

  if [ -n "$signal" ] && running "$program"; then
    echo "$signal: closing calcboard as its close button does (it saves as on a close); waiting at most ${close_wait} s"
    give_up=0
    trap 'give_up=1' INT TERM
    "$CB_WINE" "$requester" close Calcboard $((close_wait * 1000)) </dev/null >/dev/null 2>&1 &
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
  [ "$status" != 0 ] && [ "$stopped" = 0 ] && [ -z "$signal" ] || break

  seconds="$(printf '%d.%d' $((($(now_ms) - started_ms) / 1000)) $(((($(now_ms) - started_ms) % 1000) / 100)))"
  # 1 is calcboard's own code for a main window it could not make, and
  # Wine's when it loses its display; 5 is Wine's for a crash (the prefix
  # shows no crash dialog).
  case "$status" in
    1) meaning=" (no main window, or Wine lost its display)" ;;
    5) meaning=" (it crashed)" ;;
    *) meaning="" ;;
  esac
  echo "calcboard.exe exited with $status$meaning after $seconds s on DISPLAY=$DISPLAY" >&2
  if display_answers "$DISPLAY"; then
    echo "DISPLAY=$DISPLAY answers, so the display was not the cause" >&2
    break
  fi
  lock_prefix
  read_xvfb || true
  if [ "$harness" = 1 ] || [ "$xvfb_starter" != "$me" ]; then
    unlock_prefix
    echo "DISPLAY=$DISPLAY does not answer, and it is not this run's to replace: check that display, or start without DISPLAY to run on an Xvfb of this run's own" >&2
    break
  fi
  if [ "$try" = "$display_tries" ]; then
    unlock_prefix
    echo "DISPLAY=$DISPLAY does not answer either: giving up after $display_tries displays" >&2
    break
  fi
  echo "DISPLAY=$DISPLAY does not answer: starting calcboard on a new display" >&2
  stop_own_xvfb "$me"
  timeout 20 "$CB_WINESERVER" -w 9>&- 2>/dev/null || true
  prepare_display
  unlock_prefix
done

if [ "$harness" = 0 ]; then echo "calcboard ended: stopping what this run started"; fi
exit "$status"
