#!/usr/bin/env bash
# Sets up, builds and starts calcboard under Wine (on an Xvfb of its own when
# there is no display). 32-bit programs cannot run on these machines, so the
# x86_64 build of the same sources is the one started; the 32-bit
# deliverables are built by tools/test-all.sh, not here.
#
# It builds calcboard.exe and Careline.dll only (`CB_JOBS` parallel jobs, all
# cores by default), uses the harness's first prefix (build/wineprefix) and
# one display, and when calcboard ends takes down what it started: the
# prefix's Wine processes and its Xvfb. A harness that was already up
# (tools/wine/start.sh) is used and left as it was.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
jobs="${CB_JOBS:-$(nproc)}"
tools/setup.sh
cmake --preset win64 >/dev/null
cmake --build --preset win64 -j "$jobs" --target calcboard Careline

unset CTEST_RESOURCE_GROUP_0_DISPLAYS
export CB_WINE_DISPLAY=0
source tools/wine/env.sh
# The harness is up when its anchor runs: then it stays up after calcboard.
harness_up=0
if [ -f "$WINEPREFIX/.cb-anchor-pid" ] && kill -0 "$(cat "$WINEPREFIX/.cb-anchor-pid")" 2>/dev/null; then
  harness_up=1
else
  trap 'CB_WINE_PROGRAM=1 tools/wine/stop.sh' EXIT
  CB_WINE_PROGRAM=1 tools/wine/start.sh
  # env.sh read the display before start.sh made one.
  source tools/wine/env.sh
fi

echo "starting build/win64/calcboard.exe (DISPLAY=$DISPLAY); its files: build/win64/zir.ini and build/win64/zir.TXT"
status=0
tools/wine/run.sh build/win64/calcboard.exe "$@" || status=$?
if [ "$harness_up" = 0 ]; then echo "calcboard ended: stopping the Wine processes and the display this run started"; fi
exit "$status"
