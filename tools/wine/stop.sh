#!/usr/bin/env bash
# Takes the Wine test harness down: every Wine process of the prefix, then our
# Xvfb, for each of the harness's two displays (the first only with
# CB_WINE_PROGRAM=1, as start.sh).
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
"$CB_WINESERVER" -k 2>/dev/null || true
"$CB_WINESERVER" -w 2>/dev/null || true
rm -f "$WINEPREFIX/.cb-anchor-pid"
if [ -f "$WINEPREFIX/.cb-xvfb-pid" ]; then
  kill "$(cat "$WINEPREFIX/.cb-xvfb-pid")" 2>/dev/null || true
  rm -f "$WINEPREFIX/.cb-xvfb-pid" "$WINEPREFIX/.cb-display"
fi
if [ "$CB_WINE_DISPLAY" = 0 ] && [ "${CB_WINE_PROGRAM:-0}" != 1 ]; then
  CB_WINE_DISPLAY=1 "$0"
fi
