# Sourced by the Wine scripts: the environment every Wine process of the
# project runs in. The prefix lives in the build tree and is made once.
CB_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
export WINEPREFIX="${CB_WINEPREFIX:-$CB_ROOT/build/wineprefix}"
export WINEARCH=win64
export WINEDEBUG=-all
# A zh_CN locale switches Wine's ANSI and OEM code pages to 936 and picks CJK fonts.
export LC_ALL=zh_CN.UTF-8
# No Gecko or Mono installer prompts in a fresh prefix.
export WINEDLLOVERRIDES="mscoree,mshtml="
CB_WINE=/usr/lib/wine/wine64
CB_WINESERVER=/usr/lib/wine/wineserver64
[ -x "$CB_WINESERVER" ] || CB_WINESERVER=/usr/lib/wine/wineserver
# The display the harness started, when the caller has none of its own.
if [ -z "${DISPLAY:-}" ] && [ -f "$WINEPREFIX/.cb-display" ]; then
  export DISPLAY="$(cat "$WINEPREFIX/.cb-display")"
fi
