#!/usr/bin/env bash
# Brings the Wine test harness up: a display, the prefix with its settings, a
# persistent wineserver and an anchor process, for each of the harness's two
# displays (see env.sh). Safe to call when it is up. It refuses a prefix in
# which calcboard runs for tools/run-calcboard.sh: the window tests would
# share that calcboard's desktop.
#
# CB_WINE_PROGRAM=1 brings up what one program run needs and no more
# (tools/run-calcboard.sh, which holds the prefix's lock and names itself in
# CB_WINE_OWNER): the first display and its prefix, without the persistent
# server and the anchor, so that Wine ends with the program.
#
# Each Xvfb is recorded with the one that started it (owners.sh): only that
# one stops it, and no start takes up an Xvfb another still runs on.
set -euo pipefail
# A lock inherited from the caller must not pass on to the Xvfb and Wine
# processes started here.
exec 9>&-
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
source "$CB_ROOT/tools/wine/owners.sh"
run_locked "$@"

# The zh_CN.UTF-8 locale: Wine needs only the name, glibc programs the data.
if ! locale -a 2>/dev/null | grep -qi '^zh_CN\.utf-\?8$'; then
  localedef -i zh_CN -f UTF-8 zh_CN.UTF-8 >/dev/null 2>&1 || true
fi

program="${CB_WINE_PROGRAM:-0}"
if [ "$program" = 1 ]; then
  starter="${CB_WINE_OWNER:?CB_WINE_PROGRAM=1 needs CB_WINE_OWNER}"
else
  starter=harness
fi

if [ "$program" = 0 ] && run="$(live_run)"; then
  echo "tools/wine/start.sh: calcboard runs in $WINEPREFIX for tools/run-calcboard.sh (pid $run); the window tests would share its desktop: close it first, or set CB_WINEPREFIX to another prefix" >&2
  exit 1
fi

# A display: the caller's, or an Xvfb of our own, recorded as started by
# this start's starter. An Xvfb that another still runs on is never taken up
# (nor stopped); one whose starter has ended is left to its own end.
if [ -n "${DISPLAY:-}" ] && [ -z "${CB_PREFIX_DISPLAY:-}" ]; then
  if ! read_xvfb; then
    rm -f "$WINEPREFIX/.cb-xvfb"
    echo "$DISPLAY" >"$WINEPREFIX/.cb-display"
  fi
else
  reuse=0
  if read_xvfb; then
    if [ "$xvfb_starter" = "$starter" ] || { [ "$xvfb_starter" = harness ] && harness_up; }; then
      reuse=1
    elif [ "$xvfb_starter" = harness ] || identity_alive "$xvfb_starter"; then
      echo "tools/wine/start.sh: the Xvfb on $xvfb_display (pid ${xvfb_id%%:*}) belongs to another run of this prefix: not taken up" >&2
    else
      echo "tools/wine/start.sh: the Xvfb on $xvfb_display (pid ${xvfb_id%%:*}) was started by a run that has ended: left as it is" >&2
    fi
  fi
  if [ "$reuse" = 1 ]; then
    export DISPLAY="$xvfb_display" CB_PREFIX_DISPLAY="$xvfb_display"
  else
    unset DISPLAY
    start_xvfb "$starter"
  fi
fi

# Only one server per prefix: an old one must have exited before ours starts.
if ! server_up; then
  "$CB_WINESERVER" -w 2>/dev/null || true
fi

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  "$CB_WINE" wineboot -i </dev/null >/dev/null 2>&1 || true
  "$CB_WINESERVER" -w
  # Settings the tests need: no window manager waits, no crash dialog, no
  # audio driver noise, and Chinese faces mapped to the installed CJK font.
  reg="$WINEPREFIX/.cb-settings.reg"
  {
    printf 'Windows Registry Editor Version 5.00\r\n\r\n'
    printf '[HKEY_CURRENT_USER\\Software\\Wine\\X11 Driver]\r\n"Managed"="N"\r\n"Decorated"="N"\r\n\r\n'
    printf '[HKEY_CURRENT_USER\\Software\\Wine\\WineDbg]\r\n"ShowCrashDialog"=dword:00000000\r\n\r\n'
    printf '[HKEY_CURRENT_USER\\Software\\Wine\\Drivers]\r\n"Audio"=""\r\n\r\n'
    printf '[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n'
    for face in SimSun NSimSun SimHei "Microsoft YaHei" "Microsoft YaHei UI" 宋体 新宋体 黑体 微软雅黑; do
      printf '"%s"="WenQuanYi Micro Hei"\r\n' "$face"
    done
    printf '\r\n'
  } | iconv -f UTF-8 -t UTF-16LE > "$reg.body"
  { printf '\xff\xfe'; cat "$reg.body"; } > "$reg"
  rm -f "$reg.body"
  "$CB_WINE" regedit /S "$reg" </dev/null >/dev/null 2>&1
  "$CB_WINESERVER" -w
fi

if [ "$program" = 1 ]; then
  echo "wine prefix ready: WINEPREFIX=$WINEPREFIX DISPLAY=$DISPLAY"
  exit 0
fi

# A persistent server makes each test process start in a fraction of a second.
if ! server_up; then
  "$CB_WINESERVER" -w 2>/dev/null || true
  "$CB_WINESERVER" -p </dev/null >/dev/null 2>&1
fi

# Helper processes inherit the pipes of whoever starts them first: start them
# here, detached, so that ctest never waits on a pipe they hold open.
"$CB_WINE" wineboot </dev/null >/dev/null 2>&1 || true
anchor="$WINEPREFIX/cb-anchor.exe"
if [ ! -f "$anchor" ]; then
  x86_64-w64-mingw32-gcc -O2 -mwindows -o "$anchor" "$CB_ROOT/tools/wine/anchor.c" -luser32
fi
if ! harness_up; then
  setsid "$CB_WINE" "$anchor" </dev/null >/dev/null 2>&1 &
  identity $! >"$WINEPREFIX/.cb-anchor-pid"
fi
touch "$WINEPREFIX/.cb-harness"
echo "wine harness up: WINEPREFIX=$WINEPREFIX DISPLAY=$DISPLAY"
if [ "$CB_WINE_DISPLAY" = 0 ]; then
  CB_WINE_DISPLAY=1 "$0"
fi
