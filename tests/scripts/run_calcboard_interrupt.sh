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
source "$(dirname "${BASH_SOURCE[0]}")/run_calcboard_rig.sh"
log="$work/run.log"

# round <signal> <to the group: 1, to the script alone: 0> <typed> <line saved>
round() {
  local signal="$1" group="$2" typed="$3" saved="$4" script_pid
  fresh_document
  : >"$log"
  start_run "$log"
  script_pid="$started"
  [ "$(ps -o pgid= -p "$script_pid" | tr -d ' ')" = "$script_pid" ] || fail "the script is not in a process group of its own" "$log"

  # A new prefix takes a while; the script prints this line as calcboard starts.
  wait_until 240 grep -q '^starting ' "$log" || fail "calcboard was not started" "$log"
  type_line "$typed" || fail "the line could not be typed" "$log"

  if [ "$group" = 1 ]; then kill "-$signal" -- "-$script_pid"; else kill "-$signal" "$script_pid"; fi
  ended_with_zero "$script_pid" "SIG$signal" "$log"

  check_saved "$saved" "SIG$signal" "$log"
  echo "SIG$signal: run-calcboard.sh saved the typed line and left nothing running"
}

# Ctrl+C: the terminal signals its whole foreground group. The operators are
# written as 替换 (on by default) has them.
round INT 1 "12+30" "12＋30=42"
# kill: the script alone; the prefix is made by now.
round TERM 0 "7*6" "7×6=42"
