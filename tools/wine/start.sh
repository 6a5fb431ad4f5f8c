#!/usr/bin/env bash
# Brings the Wine test harness up: a display, the prefix with its settings, a
# persistent wineserver and an anchor process, for each of the harness's two
# displays (see env.sh). Safe to call when it is up.
#
# CB_WINE_PROGRAM=1 brings up what one program run needs and no more
# (tools/run-calcboard.sh): the first display and its prefix, without the
# persistent server and the anchor, so that Wine ends with the program.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
mkdir -p "$WINEPREFIX"

# The zh_CN.UTF-8 locale: Wine needs only the name, glibc programs the data.
if ! locale -a 2>/dev/null | grep -qi '^zh_CN\.utf-\?8$'; then
  localedef -i zh_CN -f UTF-8 zh_CN.UTF-8 >/dev/null 2>&1 || true
fi

# A display: the caller's, or an Xvfb of our own. It runs in a session of its
# own: a Ctrl+C in the terminal that started it (tools/run-calcboard.sh) must
# not take the display away from the program that is still closing on it.
if [ -z "${DISPLAY:-}" ]; then
  for n in $(seq 91 120); do
    if [ ! -e /tmp/.X11-unix/X$n ] && [ ! -e /tmp/.X$n-lock ]; then
      setsid Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp </dev/null >/dev/null 2>&1 &
      echo $! > "$WINEPREFIX/.cb-xvfb-pid"
      for _ in $(seq 50); do [ -e /tmp/.X11-unix/X$n ] && break; sleep 0.1; done
      echo ":$n" > "$WINEPREFIX/.cb-display"
      export DISPLAY=":$n"
      break
    fi
  done
elif [ ! -f "$WINEPREFIX/.cb-xvfb-pid" ]; then
  echo "$DISPLAY" > "$WINEPREFIX/.cb-display"
fi
# A display of ours that died (a previous session ended) is started again.
if [ -f "$WINEPREFIX/.cb-xvfb-pid" ] && ! kill -0 "$(cat "$WINEPREFIX/.cb-xvfb-pid")" 2>/dev/null; then
  rm -f "$WINEPREFIX/.cb-xvfb-pid" "$WINEPREFIX/.cb-display"
  unset DISPLAY
  exec "$0" "$@"
fi

# The server of this prefix is the wineserver whose working folder is the
# prefix's server folder (named after the prefix's device and inode, in hex).
server_dir="server-$(printf '%x-%x' "$(stat -c '%d' "$WINEPREFIX")" "$(stat -c '%i' "$WINEPREFIX")")"
server_up() {
  local pid
  for pid in $(pgrep -u "$(id -u)" wineserver); do
    case "$(readlink "/proc/$pid/cwd" 2>/dev/null)" in */"$server_dir") return 0 ;; esac
  done
  return 1
}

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

if [ "${CB_WINE_PROGRAM:-0}" = 1 ]; then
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
if [ ! -f "$WINEPREFIX/.cb-anchor-pid" ] || ! kill -0 "$(cat "$WINEPREFIX/.cb-anchor-pid")" 2>/dev/null; then
  setsid "$CB_WINE" "$anchor" </dev/null >/dev/null 2>&1 &
  echo $! > "$WINEPREFIX/.cb-anchor-pid"
fi
echo "wine harness up: WINEPREFIX=$WINEPREFIX DISPLAY=$DISPLAY"
if [ "$CB_WINE_DISPLAY" = 0 ]; then
  CB_WINE_DISPLAY=1 "$0"
fi
