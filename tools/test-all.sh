#!/usr/bin/env bash
# Installs what is missing, builds all presets and runs every test: the native
# tests (ASan + UBSan), the Windows tests under Wine on Xvfb, the checks of the
# 32-bit deliverables and a short fuzz run.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
# Paths relative to the checkout, so every clone shares one compiler cache.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}" CCACHE_NOHASHDIR=1
jobs="${CB_JOBS:-$(nproc)}"
fuzz_seconds="${CB_FUZZ_SECONDS:-60}"
step() { printf '\n==== %s (%ss)\n' "$*" "$SECONDS"; }

step "setup"
tools/setup.sh

step "native: configure, build, test"
cmake --preset native -DCB_WERROR=ON >/dev/null
cmake --build --preset native -j "$jobs"
ctest --preset native -j "$jobs"

step "win64: configure, build"
cmake --preset win64 -DCB_WERROR=ON >/dev/null
cmake --build --preset win64 -j "$jobs"
step "win64: test under Wine"
tools/wine/start.sh
trap 'tools/wine/stop.sh' EXIT
ctest --preset win64 -j "$jobs"

step "win32: the deliverables"
cmake --preset win32 -DCB_WERROR=ON >/dev/null
cmake --build --preset win32 -j "$jobs"
ctest --preset win32

step "fuzz: ${fuzz_seconds}s over all targets"
cmake --preset fuzz -DCB_WERROR=ON >/dev/null
cmake --build --preset fuzz -j "$jobs"
tools/run-fuzzers.sh build/fuzz "$fuzz_seconds"

step "all tests passed"
