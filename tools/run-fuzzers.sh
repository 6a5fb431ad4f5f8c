#!/usr/bin/env bash
# Runs every libFuzzer program of a fuzz build for a share of the given time,
# starting from its committed seed corpus (fuzz/corpus/<name>/) when there is one.
# usage: run-fuzzers.sh <build-dir> <total-seconds>
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$1"; total="$2"
mapfile -t fuzzers < <(find "$build" -maxdepth 1 -type f -name '*_fuzz' -perm -u+x | sort)
[ ${#fuzzers[@]} -gt 0 ] || { echo "no fuzz targets"; exit 0; }
share=$(( total / ${#fuzzers[@]} )); [ "$share" -ge 5 ] || share=5
for f in "${fuzzers[@]}"; do
  name=$(basename "$f")
  work="$build/corpus-run/$name"; mkdir -p "$work"
  seeds=(); [ -d "$root/fuzz/corpus/$name" ] && seeds=("$root/fuzz/corpus/$name")
  echo "fuzzing $name for ${share}s"
  "$f" -max_total_time="$share" -timeout=30 -rss_limit_mb=2048 -print_final_stats=1 \
    "$work" "${seeds[@]}" 2>&1 | tail -n 12
done
