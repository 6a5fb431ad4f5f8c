#!/usr/bin/env bash
# tools/run-calcboard.sh started again while its calcboard runs, in one
# prefix (run_calcboard_rig.sh: the test's own): two runs started at once
# from nothing, one starts calcboard and the other brings its window
# forward and ends; a line is typed into the pad; then two more runs at once
# and the harness's start.sh and stop.sh on that prefix. None of them may
# stop a process of the first run (its calcboard, its Wine processes, its
# Xvfb); the later runs end with 0 saying that calcboard already runs, and
# start.sh refuses. Then the first run's close saves the typed line and
# leaves nothing running.
#
# run_calcboard_second_run.sh <checkout> <calcboard.exe> <Careline.dll> <pad_typist.exe>
source "$(dirname "${BASH_SOURCE[0]}")/run_calcboard_rig.sh"

# A later run: ended with 0, having brought the first one's window forward
# and started nothing.
check_later_run() {
  local pid="$1" log="$2"
  finish "$pid" 90 || fail "a later run did not end" "$log"
  [ "$rc" = 0 ] || fail "a later run ended with $rc" "$log"
  grep -q '^calcboard already runs in .*brought its window forward' "$log" || fail "a later run did not say that calcboard runs" "$log"
  ! grep -q '^starting ' "$log" || fail "a later run started a calcboard of its own" "$log"
}

fresh_document
a_log="$work/a.log" b_log="$work/b.log"
start_run "$a_log"
a=$started
start_run "$b_log"
b=$started
# Whichever takes the prefix first starts calcboard; the other finds its run.
one_started() { grep -q '^starting ' "$a_log" || grep -q '^starting ' "$b_log"; }
wait_until 240 one_started || fail "no run started calcboard" "$a_log" "$b_log"
if grep -q '^starting ' "$a_log"; then
  first=$a first_log=$a_log second=$b second_log=$b_log
else
  first=$b first_log=$b_log second=$a second_log=$a_log
fi
check_later_run "$second" "$second_log"
type_line "12+30" || fail "the line could not be typed" "$first_log"

# What the first run started, as it runs now.
before="$(ours | sort)"
described="$(xargs -r ps -o pid=,args= -p <<<"$before")"
grep -q 'Xvfb' <<<"$described" || fail "the first run runs no Xvfb of its own: $described" "$first_log"
grep -q 'calcboard\.exe' <<<"$described" || fail "no calcboard runs: $described" "$first_log"

c_log="$work/c.log" d_log="$work/d.log"
start_run "$c_log"
c=$started
start_run "$d_log"
d=$started
check_later_run "$c" "$c_log"
check_later_run "$d" "$d_log"

# The test harness on the same prefix: start.sh refuses it, stop.sh leaves it.
harness_log="$work/harness.log"
if bash "$root/tools/wine/start.sh" >"$harness_log" 2>&1 </dev/null; then
  fail "the harness's start.sh took the prefix of a running calcboard" "$harness_log"
fi
grep -q 'calcboard runs in' "$harness_log" || fail "start.sh did not say why it refused" "$harness_log"
bash "$root/tools/wine/stop.sh" >"$harness_log" 2>&1 </dev/null || fail "stop.sh failed" "$harness_log"
grep -q 'left .* up: calcboard runs in it' "$harness_log" || fail "stop.sh did not say what it left" "$harness_log"

running "$first" || fail "the first run ended" "$first_log"
for pid in $before; do
  running "$pid" || fail "a process of the first run was stopped: $(grep "^ *$pid " <<<"$described")" "$first_log" "$c_log" "$d_log"
done

kill -TERM "$first"
ended_with_zero "$first" SIGTERM "$first_log"
check_saved "12＋30=42" "the first run's close" "$first_log"
echo "later runs and the harness left the first run's calcboard as it was; its close saved the typed line"
