#!/usr/bin/env bash
# Installs what is missing, builds all presets and runs every test: the native
# tests (ASan + UBSan), the Windows tests under Wine on Xvfb, the checks of the
# 32-bit deliverables and a short fuzz run (its programs side by side). At its
# end it prints how long each stage took.
#
# The 32-bit build and the fuzz build and run start at once and go on beside
# every other stage at the lowest priority, with their output kept in
# build/<stage>.log and shown when they end: they take only the time the
# foreground stages leave unused (a configure, the last links, a test program
# that runs alone, above all the Wine tests' waits on windows), so that the
# two cores of a small CI machine are never idle while work is left. The Wine
# harness starts beside the win64 build.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
# Paths relative to the checkout, so every clone shares one compiler cache.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}" CCACHE_NOHASHDIR=1
jobs="${CB_JOBS:-$(nproc)}"
fuzz_seconds="${CB_FUZZ_SECONDS:-60}"

# Each stage's time, for the table at the end; stages run in the background
# leave theirs in build/<stage>.time.
timings=()
stage_name=""
stage_start=0
step() {
  stage_done
  stage_name="$*"
  stage_start=$SECONDS
  printf '\n==== %s (%ss)\n' "$*" "$SECONDS"
}
stage_done() {
  [ -z "$stage_name" ] || timings+=("$(printf '%6ss  %s' "$((SECONDS - stage_start))" "$stage_name")")
  stage_name=""
}
summary() {
  local rc=$? f i
  stage_done
  # A run that ends early (a failed stage, Ctrl+C) takes down the background
  # stages it started, which would otherwise build on after it.
  for i in "${!background_pids[@]}"; do
    [ -z "${background_pids[$i]}" ] || stop_tree "${background_pids[$i]}"
  done
  for i in "${!background_names[@]}"; do
    f="${background_names[$i]}"
    [ -f "build/$f.time" ] && timings+=("$(printf '%6ss  %s (in the background from: %s)' "$(cat "build/$f.time")" "$f" "${background_stages[$i]}")")
  done
  printf '\n==== stage times (%s jobs)\n' "$jobs"
  printf '%s\n' "${timings[@]}"
  printf '%6ss  total\n' "$SECONDS"
  # Only the harness it started: a prefix in which calcboard runs for the
  # user is left (stop.sh says so).
  tools/wine/stop.sh || true
  exit "$rc"
}
background_names=()
background_stages=()
# stop_tree <pid>: stops that process and every process it started.
stop_tree() {
  local child
  for child in $(pgrep -P "$1" 2>/dev/null); do stop_tree "$child"; done
  kill "$1" 2>/dev/null || true
}
trap summary EXIT

# background [--nice] <name> <command...>: runs a stage in the background (with
# --nice at the lowest priority), its output in build/<name>.log, its time in
# build/<name>.time.
background_pids=()
background() {
  local nice=0
  [ "$1" != --nice ] || { nice=19; shift; }
  local name="$1"
  shift
  mkdir -p build
  rm -f "build/$name.time"
  (
    renice -n "$nice" "$BASHPID" >/dev/null
    start=$SECONDS
    "$@" >"build/$name.log" 2>&1
    echo "$((SECONDS - start))" >"build/$name.time"
  ) &
  background_pids+=($!)
  background_names+=("$name")
  background_stages+=("$stage_name")
}
# wait_for <name>: waits for that one background stage, shows its output and
# fails when it did; the others go on.
wait_for() {
  local i pid
  for i in "${!background_names[@]}"; do
    [ "${background_names[$i]}" = "$1" ] || continue
    pid="${background_pids[$i]}"
    [ -n "$pid" ] || continue
    background_pids[$i]=""
    wait "$pid" || { printf '\n==== %s failed (build/%s.log)\n' "$1" "$1"; cat "build/$1.log"; return 1; }
    printf '\n==== %s (build/%s.log)\n' "$1" "$1"
    cat "build/$1.log"
  done
}
# Waits for the background stages, shows their output, fails when one did.
background_wait() {
  local failed=0 i
  for i in "${!background_pids[@]}"; do
    [ -n "${background_pids[$i]}" ] || continue
    wait "${background_pids[$i]}" || failed=1
    printf '\n==== %s (build/%s.log)\n' "${background_names[$i]}" "${background_names[$i]}"
    cat "build/${background_names[$i]}.log"
  done
  background_pids=()
  return $failed
}

win32_stage() {
  cmake --preset win32 -DCB_WERROR=ON >/dev/null
  cmake --build --preset win32 -j "$jobs"
  ctest --preset win32
}
fuzz_stage() {
  cmake --preset fuzz -DCB_WERROR=ON >/dev/null
  cmake --build --preset fuzz -j "$jobs"
  CB_JOBS="$jobs" tools/run-fuzzers.sh build/fuzz "$fuzz_seconds"
}

# Tests write only into their own temporary folders and build/. What else the
# run adds to or changes in the work tree, ignored names included, fails it;
# what was there before it started is the developer's own.
in_git=0
git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1 && in_git=1
work_tree_state() {
  git -C "$root" status --porcelain --ignored=matching --untracked-files=all | grep -v '^!! build/' | sort || true
}
work_tree_before=""
[ "$in_git" = 0 ] || work_tree_before="$(work_tree_state)"

step "setup"
tools/setup.sh

later_stages() {
  win32_stage
  fuzz_stage
}
background --nice win32-and-fuzz later_stages

step "native: configure, build, test"
cmake --preset native -DCB_WERROR=ON >/dev/null
cmake --build --preset native -j "$jobs"
ctest --preset native -j "$jobs"

step "win64: configure, build (the Wine harness starts beside it)"
cmake --preset win64 -DCB_WERROR=ON >/dev/null
background wine-harness tools/wine/start.sh
cmake --build --preset win64 -j "$jobs"
wait_for wine-harness

step "win64: test under Wine"
# A failing Wine test fails the run once the stages beside it have ended too.
# The window test programs take one of the harness's two displays each; two
# more slots let the programs without a window (they mostly wait on Wine)
# run beside them instead of after them.
wine_tests=0
ctest --preset win64 -j "$((jobs + 2))" || wine_tests=$?
step "win32 and fuzz: what remains after the Wine tests"
background_wait
[ "$wine_tests" -eq 0 ] || { echo "Wine tests failed (above)"; exit "$wine_tests"; }

if [ "$in_git" = 1 ]; then
  step "the work tree is as the run found it"
  left="$(comm -13 <(printf '%s\n' "$work_tree_before") <(work_tree_state))"
  if [ -n "$left" ]; then
    printf 'the tests left these in the work tree (git status):\n%s\n' "$left"
    exit 1
  fi
fi

step "all tests passed"
stage_done
