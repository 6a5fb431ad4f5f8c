#!/usr/bin/env bash
# Takes the Wine test harness down, for each of its two displays: every Wine
# process of the prefix, then the Xvfb the harness started. It stops only
# what start.sh started: a prefix without the harness up is left alone, and
# so is one in which calcboard runs for tools/run-calcboard.sh (its
# persistent server stays until stop.sh runs again after calcboard closed).
exec 9>&-
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
source "$CB_ROOT/tools/wine/owners.sh"
if [ -d "$WINEPREFIX" ]; then
  run_locked "$@"
  if run="$(live_run)"; then
    echo "tools/wine/stop.sh: left $WINEPREFIX up: calcboard runs in it for tools/run-calcboard.sh (pid $run)" >&2
  elif [ -f "$WINEPREFIX/.cb-harness" ] || harness_up; then
    "$CB_WINESERVER" -k 2>/dev/null || true
    "$CB_WINESERVER" -w 2>/dev/null || true
    rm -f "$WINEPREFIX/.cb-anchor-pid" "$WINEPREFIX/.cb-harness"
    stop_own_xvfb harness
  fi
fi
if [ "$CB_WINE_DISPLAY" = 0 ]; then
  CB_WINE_DISPLAY=1 bash "$0"
fi
