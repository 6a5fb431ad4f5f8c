#!/usr/bin/env bash
# Runs every libFuzzer program of a fuzz build for a share of the given time,
# starting from its committed seed corpus (fuzz/corpus/<name>/) when there is one.
# CB_JOBS programs run at once (default: all cores); each one's output is shown
# whole when it ends, and the run fails when one of them finds a fault.
# usage: run-fuzzers.sh <build-dir> <total-seconds>
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$1"; total="$2"
jobs="${CB_JOBS:-$(nproc)}"
mapfile -t fuzzers < <(find "$build" -maxdepth 1 -type f -name '*_fuzz' -perm -u+x | sort)
[ ${#fuzzers[@]} -gt 0 ] || { echo "no fuzz targets"; exit 0; }
share=$(( total / ${#fuzzers[@]} )); [ "$share" -ge 5 ] || share=5

# fuzz_one <program>: its last lines (the final statistics, or the fault) on
# standard output; fails when the program does.
fuzz_one() {
  local f="$1" name work
  name=$(basename "$f")
  work="$build/corpus-run/$name"; mkdir -p "$work"
  local seeds=(); [ -d "$root/fuzz/corpus/$name" ] && seeds=("$root/fuzz/corpus/$name")
  local log="$build/corpus-run/$name.log" rc=0
  "$f" -max_total_time="$share" -timeout=30 -rss_limit_mb=2048 -print_final_stats=1 \
    "$work" "${seeds[@]}" >"$log" 2>&1 || rc=$?
  # One write, so the programs running at once do not interleave their lines.
  printf 'fuzzed %s for %ss\n%s\n' "$name" "$share" "$(tail -n 12 "$log")"
  return "$rc"
}

failed=0
running=0
for f in "${fuzzers[@]}"; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
  fuzz_one "$f" &
  running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
exit "$failed"
