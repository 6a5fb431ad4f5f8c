#!/usr/bin/env bash
# Runs one Windows program under wine64 in the project's prefix; ctest uses it
# as the cross-compiling emulator. The exit code is the program's own.
#
# Under load Wine now and then fails to start a process at all: it exits at
# once with a failure code and without a byte of output. Only that start is
# retried (a few times, each retry printed to stderr so that CI's log counts
# them); any program that ran, printed or took its time keeps its result.
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"

max_retries=3
instant_ms=3000

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

attempt=0
while :; do
  start_ms=$(( $(date +%s%N) / 1000000 ))
  "$CB_WINE" "$@" > "$work/out" 2> "$work/err"
  rc=$?
  elapsed_ms=$(( $(date +%s%N) / 1000000 - start_ms ))
  if [ "$rc" -ne 0 ] && [ ! -s "$work/out" ] && [ ! -s "$work/err" ] &&
     [ "$elapsed_ms" -lt "$instant_ms" ] && [ "$attempt" -lt "$max_retries" ]; then
    attempt=$((attempt + 1))
    echo "tools/wine/run.sh: retry $attempt of $max_retries: $1 exited $rc after ${elapsed_ms} ms with no output" >&2
    continue
  fi
  cat "$work/out"
  cat "$work/err" >&2
  exit "$rc"
done
