#!/usr/bin/env bash
# tools/run-calcboard.sh when calcboard's display goes away: the Xvfb the run
# started is ended under a running calcboard (run_calcboard_rig.sh: the
# test's own prefix). The run must say how calcboard ended and on which
# display, find that the display no longer answers, and start calcboard
# again on a new display of its own, where a typed line is then saved by the
# close; nothing of the run may be left.
#
# run_calcboard_display_loss.sh <checkout> <calcboard.exe> <Careline.dll> <pad_typist.exe>
source "$(dirname "${BASH_SOURCE[0]}")/run_calcboard_rig.sh"

log="$work/run.log"
fresh_document
start_run "$log"
run=$started
wait_until 240 grep -q '^starting ' "$log" || fail "calcboard was not started" "$log"
first_display="$(sed -n 's/^starting .*(DISPLAY=\([^)]*\)).*/\1/p' "$log" | head -1)"
# An empty line: only waits until calcboard's window is up.
type_line "" || fail "calcboard's window did not come" "$log"

xvfb="$(ours | xargs -r ps -o pid=,args= -p | awk '$2 == "Xvfb" { print $1 }')"
[ -n "$xvfb" ] || fail "the run runs no Xvfb of its own" "$log"
kill $xvfb

restarted() { [ "$(grep -c '^starting ' "$log")" -ge 2 ]; }
wait_until 120 restarted || fail "calcboard was not started again" "$log"
grep -q "^calcboard.exe exited with [1-9][0-9]* .* on DISPLAY=$first_display\$" "$log" || fail "the run did not say how calcboard ended and where" "$log"
grep -q "^DISPLAY=$first_display does not answer: starting calcboard on a new display" "$log" || fail "the run did not say why it started again" "$log"

type_line "12+30" || fail "the line could not be typed after the restart" "$log"
kill -TERM "$run"
ended_with_zero "$run" SIGTERM "$log"
check_saved "12＋30=42" "after a lost display" "$log"
echo "a lost display was reported, calcboard came back on a new one, and its close saved the line"
