#!/usr/bin/env bash
# tools/run-calcboard.sh and Ctrl+C in its terminal: the script runs the
# built calcboard.exe from a temporary program folder (CB_CALCBOARD_DIR), in
# a process group of its own as a terminal's foreground job is, with a Wine
# prefix and an Xvfb of its own (CB_WINEPREFIX in a temporary folder, no
# DISPLAY): the test harness's prefixes, servers and displays are never
# touched. A line is typed into the pad, then SIGINT goes to the script's
# whole group as the terminal sends it (and in a second run SIGTERM to the
# script alone, as kill sends it); then the line must be in zir.TXT beside
# the line the document had, the script must end with 0, and no process of
# the run may be left.
#
# run_calcboard_interrupt.sh <checkout> <calcboard.exe> <Careline.dll> <pad_typist.exe>
set -euo pipefail
root="$1"
calcboard="$2"
careline="$3"
typist="$4"

work="$(mktemp -d)"
prefix="$work/prefix"
program="$work/program"
log="$work/run.log"
script_pid=""

fail() {
  echo "FAIL: $*" >&2
  echo "---- run-calcboard.sh's output:" >&2
  cat "$log" >&2 || true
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

# At the end: whatever the test started still runs only after a failure; it
# is ended (an Xvfb ended by SIGTERM removes its lock file), then the test's
# folder is removed.
cleanup() {
  local left
  if [ -n "$script_pid" ] && running "$script_pid"; then kill -KILL -- "-$script_pid" 2>/dev/null || true; fi
  left="$(ours)"
  if [ -n "$left" ]; then
    kill -TERM $left 2>/dev/null || true
    wait_until 5 test -z "$(ours)" || kill -KILL $(ours) 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# wait_until <seconds> <command...>: polls until the command succeeds.
wait_until() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.2
  done
}

export CB_WINEPREFIX="$prefix" CB_CALCBOARD_DIR="$program"
unset DISPLAY WINEPREFIX CB_WINE_DISPLAY CTEST_RESOURCE_GROUP_0_DISPLAYS
mkdir -p "$program"
cp "$calcboard" "$careline" "$program/"

# round <signal> <to the group: 1, to the script alone: 0> <typed> <line saved>
round() {
  local signal="$1" group="$2" typed="$3" saved="$4" status lines
  # The document of an earlier run: line 1 empty for the typed line, line 2
  # kept; no settings, so the caret starts on line 1.
  rm -f "$program/zir.ini"
  {
    printf '\xff\xfe'
    printf '\r\nkept line\r\n' | iconv -f UTF-8 -t UTF-16LE
  } >"$program/zir.TXT"
  : >"$log"
  # A background job of a script starts with SIGINT ignored, which its traps
  # could not undo; a terminal's foreground job starts with the default.
  setsid env --default-signal=INT bash "$root/tools/run-calcboard.sh" >"$log" 2>&1 </dev/null &
  script_pid=$!
  [ "$(ps -o pgid= -p "$script_pid" | tr -d ' ')" = "$script_pid" ] || fail "the script is not in a process group of its own"

  # A new prefix takes a while; the script prints this line as calcboard starts.
  wait_until 240 grep -q '^starting ' "$log" || fail "calcboard was not started"
  CB_WINE_DISPLAY=0 bash "$root/tools/wine/run.sh" "$typist" "$typed" || fail "the line could not be typed"

  if [ "$group" = 1 ]; then kill "-$signal" -- "-$script_pid"; else kill "-$signal" "$script_pid"; fi
  wait_until 90 ended "$script_pid" || fail "the script did not end after SIG$signal"
  status=0
  wait "$script_pid" || status=$?
  script_pid=""
  [ "$status" = 0 ] || fail "the script ended with $status after SIG$signal"

  # The document without its byte-order mark, line by line.
  lines="$(tail -c +3 "$program/zir.TXT" | iconv -f UTF-16LE -t UTF-8 | tr -d '\r')"
  grep -qxF "$saved" <<<"$lines" || fail "SIG$signal: zir.TXT lacks the typed line; it holds: $(head -3 <<<"$lines")"
  grep -qx 'kept line' <<<"$lines" || fail "SIG$signal: zir.TXT lost the line it had"

  wait_until 15 test -z "$(ours)" || fail "SIG$signal: left running: $(ours | xargs -r ps -o pid=,args= -p)"
  echo "SIG$signal: run-calcboard.sh saved the typed line and left nothing running"
}

# Ctrl+C: the terminal signals its whole foreground group. The operators are
# written as 替换 (on by default) has them.
round INT 1 "12+30" "12＋30=42"
# kill: the script alone; the prefix is made by now.
round TERM 0 "7*6" "7×6=42"
