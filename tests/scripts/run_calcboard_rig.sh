# Sourced by the tests of tools/run-calcboard.sh: the built calcboard.exe in a
# temporary program folder (CB_CALCBOARD_DIR), with a Wine prefix and Xvfbs
# of the test's own (CB_WINEPREFIX in a temporary folder, no DISPLAY), so that
# the test harness's prefixes, servers and displays are never touched; at
# the end whatever the test started is ended and its folder removed.
#
# Arguments of the sourcing script: <checkout> <calcboard.exe> <Careline.dll> <pad_typist.exe>
set -euo pipefail
root="$1"
calcboard="$2"
careline="$3"
typist="$4"

work="$(mktemp -d)"
prefix="$work/prefix"
program="$work/program"
script_pids=()

# fail <words> [log...]: the test fails, showing the logs of the runs.
fail() {
  local log
  echo "FAIL: $1" >&2
  shift
  for log in "$@"; do
    echo "---- $(basename "$log"):" >&2
    cat "$log" >&2 || true
  done
  exit 1
}

# True while `pid` runs (an ended child stays as a zombie until waited for).
running() {
  local state
  state="$(ps -o stat= -p "$1" 2>/dev/null)" || return 1
  [[ "$state" != Z* ]]
}

ended() { ! running "$1"; }

# The processes of this test's Wine prefix (Wine, its server, the Xvfb that
# start.sh made: each has the prefix in its environment): only what this
# test started.
ours() {
  local entry pid
  for entry in /proc/[0-9]*; do
    pid="${entry#/proc/}"
    if tr '\0' '\n' 2>/dev/null <"$entry/environ" | grep -qxF "WINEPREFIX=$prefix"; then
      running "$pid" && echo "$pid"
    fi
  done
  return 0
}

# wait_until <seconds> <command...>: polls until the command succeeds.
wait_until() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.2
  done
}

# At the end: whatever the test started still runs only after a failure; it
# is ended (an Xvfb ended by SIGTERM removes its lock file), then the test's
# folder is removed.
cleanup() {
  local left pid
  for pid in "${script_pids[@]}"; do
    if running "$pid"; then kill -KILL -- "-$pid" 2>/dev/null || true; fi
  done
  left="$(ours)"
  if [ -n "$left" ]; then
    kill -TERM $left 2>/dev/null || true
    wait_until 5 test -z "$(ours)" || kill -KILL $(ours) 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

export CB_WINEPREFIX="$prefix" CB_CALCBOARD_DIR="$program"
unset DISPLAY WINEPREFIX CB_WINE_DISPLAY CTEST_RESOURCE_GROUP_0_DISPLAYS CB_WINE_LOCKED CB_PREFIX_DISPLAY
mkdir -p "$program"
cp "$calcboard" "$careline" "$program/"

# The document of an earlier run: line 1 empty for a typed line, line 2
# kept; no settings, so the caret starts on line 1.
fresh_document() {
  rm -f "$program/zir.ini"
  {
    printf '\xff\xfe'
    printf '\r\nkept line\r\n' | iconv -f UTF-8 -t UTF-16LE
  } >"$program/zir.TXT"
}

# check_saved <saved line> <what happened> <log>: the closed calcboard saved
# the typed line beside the document's own, and nothing of the run is left.
check_saved() {
  local lines
  # The document without its byte-order mark, line by line.
  lines="$(tail -c +3 "$program/zir.TXT" | iconv -f UTF-16LE -t UTF-8 | tr -d '\r')"
  grep -qxF "$1" <<<"$lines" || fail "$2: zir.TXT lacks the typed line; it holds: $(head -3 <<<"$lines")" "$3"
  grep -qx 'kept line' <<<"$lines" || fail "$2: zir.TXT lost the line it had" "$3"
  wait_until 30 test -z "$(ours)" || fail "$2: left running: $(ours | xargs -r ps -o pid=,args= -p)" "$3"
}

# start_run <log>: tools/run-calcboard.sh in a process group of its own, as
# a terminal's foreground job (a background job of a script starts with
# SIGINT ignored, which its traps could not undo); its pid in `started`.
start_run() {
  setsid env --default-signal=INT bash "$root/tools/run-calcboard.sh" >"$1" 2>&1 </dev/null &
  started=$!
  script_pids+=("$started")
}

# finish <pid> <seconds>: waits for a run to end; its exit code in `rc`.
finish() {
  wait_until "$2" ended "$1" || return 1
  rc=0
  wait "$1" || rc=$?
}

# ended_with_zero <pid> <after what> <log>: a signalled run closed calcboard
# and ended with 0.
ended_with_zero() {
  finish "$1" 90 || fail "the run did not end after $2" "$3"
  [ "$rc" = 0 ] || fail "the run ended with $rc after $2" "$3"
}

# type_line <text>: pad_typist types it into the prefix's calcboard.
type_line() {
  CB_WINE_DISPLAY=0 bash "$root/tools/wine/run.sh" "$typist" "$1"
}
