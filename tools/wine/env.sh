# Sourced by the Wine scripts: the environment every Wine process of the
# project runs in. The prefix lives in the build tree and is made once.
CB_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
export WINEPREFIX="${CB_WINEPREFIX:-$CB_ROOT/build/wineprefix}"
# The harness has two displays, each with a prefix, an Xvfb and a wineserver of
# its own, so that two window test programs run side by side: display 0 is the
# prefix above, display 1 the prefix "<prefix>-1". CB_WINE_DISPLAY chooses;
# ctest hands each window test program one (tools/wine/displays.json).
if [[ "${CTEST_RESOURCE_GROUP_0_DISPLAYS:-}" =~ ^id:([0-9]+), ]]; then
  CB_WINE_DISPLAY="${BASH_REMATCH[1]}"
fi
export CB_WINE_DISPLAY="${CB_WINE_DISPLAY:-0}"
if [ "$CB_WINE_DISPLAY" != 0 ]; then
  export WINEPREFIX="$WINEPREFIX-$CB_WINE_DISPLAY"
  # Never the caller's display: two programs on one X display share its focus and clipboard.
  unset DISPLAY
fi
export WINEARCH=win64
export WINEDEBUG=-all
# A zh_CN locale switches Wine's ANSI and OEM code pages to 936 and picks CJK fonts.
export LC_ALL=zh_CN.UTF-8
# No Gecko or Mono installer prompts in a fresh prefix.
export WINEDLLOVERRIDES="mscoree,mshtml="
CB_WINE=/usr/lib/wine/wine64
CB_WINESERVER=/usr/lib/wine/wineserver64
[ -x "$CB_WINESERVER" ] || CB_WINESERVER=/usr/lib/wine/wineserver
# The display recorded in the prefix, when the caller has none of its own;
# CB_PREFIX_DISPLAY says that DISPLAY came from there, so that sourcing this
# again reads the record anew and start.sh tells it from the caller's own.
if [ -n "${CB_PREFIX_DISPLAY:-}" ] && [ "${DISPLAY:-}" = "$CB_PREFIX_DISPLAY" ]; then
  unset DISPLAY
fi
unset CB_PREFIX_DISPLAY
if [ -z "${DISPLAY:-}" ] && [ -f "$WINEPREFIX/.cb-display" ]; then
  export DISPLAY="$(cat "$WINEPREFIX/.cb-display")"
  export CB_PREFIX_DISPLAY="$DISPLAY"
fi
