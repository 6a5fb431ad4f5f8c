# Sourced after env.sh: who started what in the prefix $WINEPREFIX, so that
# each script stops only what it started. Several scripts share one prefix
# (the test harness, tools/run-calcboard.sh, two runs of either), and every
# one of them decides what to start or stop while it holds the prefix's lock.
#
# Records in the prefix; a process is named by its identity, "<pid>:<start
# time>", which a later process with the same pid does not match:
#   .cb-lock         the lock (flock)
#   .cb-xvfb         "<identity> <display> <starter>": the Xvfb a script
#                    started; <starter> is "harness" or the identity of the
#                    tools/run-calcboard.sh that started it, the only one
#                    that stops it
#   .cb-display      the display the prefix's programs use (read by env.sh)
#   .cb-harness      the harness is up: start.sh started the persistent
#                    server and the anchor (.cb-anchor-pid), stop.sh ends them
#   .cb-run          the identity of the tools/run-calcboard.sh whose
#                    calcboard runs in the prefix
#
# The lock is an open file: whatever a holder starts must not inherit it, or
# a long-lived Wine process would hold the prefix for good. start.sh and
# stop.sh run whole under it, held by flock for them (run_locked);
# tools/run-calcboard.sh holds it on descriptor 9 only while it decides, and
# starts its children then with 9>&-.

cb_lock_file="$WINEPREFIX/.cb-lock"

# run_locked "$@": runs the calling script again under the prefix's lock,
# unless it holds it already (CB_WINE_LOCKED=<prefix>, also set by a caller
# that holds it for the script).
run_locked() {
  [ "${CB_WINE_LOCKED:-}" != "$WINEPREFIX" ] || return 0
  mkdir -p "$WINEPREFIX"
  CB_WINE_LOCKED="$WINEPREFIX" exec flock -o "$cb_lock_file" bash "$0" "$@"
}

# Takes the prefix's lock on descriptor 9, until unlock_prefix.
lock_prefix() {
  mkdir -p "$WINEPREFIX"
  exec 9>>"$cb_lock_file"
  flock 9
}

unlock_prefix() { exec 9>&-; }

# identity <pid>: "<pid>:<start time in clock ticks>", or fails when no such
# process runs (an ended child waiting to be reaped counts as ended).
identity() {
  local stat fields
  stat="$(cat "/proc/$1/stat" 2>/dev/null)" || return 1
  # The fields after the command name, which may hold spaces: state is the
  # first of them and the start time the twentieth.
  read -r -a fields <<<"${stat##*) }"
  [ "${fields[0]}" != Z ] || return 1
  echo "$1:${fields[19]}"
}

# identity_alive <identity>: true while that very process runs.
identity_alive() {
  [ -n "$1" ] && [ "$(identity "${1%%:*}" 2>/dev/null)" = "$1" ]
}

# The identity in a record file, when that process still runs.
live_record() {
  local id
  [ -f "$WINEPREFIX/$1" ] || return 1
  read -r id _ <"$WINEPREFIX/$1" || true
  identity_alive "$id" && echo "$id"
}

harness_up() { live_record .cb-anchor-pid >/dev/null; }

# The pid of the tools/run-calcboard.sh whose calcboard runs in the prefix.
live_run() {
  local id
  id="$(live_record .cb-run)" || return 1
  echo "${id%%:*}"
}

# prefix_pids: the processes whose environment holds the prefix.
prefix_pids() {
  local entry
  for entry in /proc/[0-9]*; do
    if tr '\0' '\n' 2>/dev/null <"$entry/environ" | grep -qxF "WINEPREFIX=$WINEPREFIX"; then
      identity "${entry#/proc/}" >/dev/null && echo "${entry#/proc/}"
    fi
  done
  return 0
}

# The pids of calcboard.exe processes in the prefix, however started (a Wine
# process is named after the program's path).
calcboard_pids() {
  local pid
  for pid in $(pgrep -u "$(id -u)" -f '^[^ ]*[\\/]calcboard\.exe' 2>/dev/null); do
    if tr '\0' '\n' 2>/dev/null <"/proc/$pid/environ" | grep -qxF "WINEPREFIX=$WINEPREFIX"; then
      identity "$pid" >/dev/null && echo "$pid"
    fi
  done
  return 0
}

# The server of this prefix is the wineserver whose working folder is the
# prefix's server folder (named after the prefix's device and inode, in hex).
server_up() {
  local pid dir
  dir="server-$(printf '%x-%x' "$(stat -c '%d' "$WINEPREFIX")" "$(stat -c '%i' "$WINEPREFIX")")"
  for pid in $(pgrep -u "$(id -u)" wineserver); do
    case "$(readlink "/proc/$pid/cwd" 2>/dev/null)" in */"$dir") return 0 ;; esac
  done
  return 1
}

# The recorded Xvfb: sets xvfb_id, xvfb_display and xvfb_starter; fails
# when none is recorded or it has ended.
read_xvfb() {
  xvfb_id="" xvfb_display="" xvfb_starter=""
  [ -f "$WINEPREFIX/.cb-xvfb" ] || return 1
  read -r xvfb_id xvfb_display xvfb_starter _ <"$WINEPREFIX/.cb-xvfb" || true
  identity_alive "$xvfb_id"
}

# display_answers <display>: true when an X client can open it.
display_answers() {
  timeout 10 xdpyinfo -display "$1" >/dev/null 2>&1
}

# start_xvfb <starter>: starts an Xvfb on a free display from :91 up, records
# it as started by <starter> and exports DISPLAY. Xvfb takes the display's
# lock file itself, so a number another program took first only makes this
# Xvfb end, and the next number is tried; it writes the number once it
# accepts clients. It runs in a session of its own: a Ctrl+C in the terminal
# that started it must not take the display away from a program that is
# still closing on it.
start_xvfb() {
  local starter="$1" n pid got ready
  ready="$(mktemp -d)"
  mkfifo "$ready/fd"
  for n in $(seq 91 190); do
    [ ! -e "/tmp/.X$n-lock" ] || continue
    setsid Xvfb ":$n" -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp \
      3>"$ready/fd" </dev/null >/dev/null 2>&1 9>&- &
    pid=$!
    got=""
    read -r -t 30 got <"$ready/fd" || true
    if [ "$got" = "$n" ] && display_answers ":$n"; then
      rm -rf "$ready"
      echo "$(identity "$pid") :$n $starter" >"$WINEPREFIX/.cb-xvfb"
      echo ":$n" >"$WINEPREFIX/.cb-display"
      export DISPLAY=":$n" CB_PREFIX_DISPLAY=":$n"
      return 0
    fi
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$ready"
  echo "no free display from :91 to :190 for an Xvfb" >&2
  return 1
}

# stop_own_xvfb <starter>: ends the recorded Xvfb when <starter> started it.
stop_own_xvfb() {
  local alive=0
  read_xvfb && alive=1
  [ -n "$xvfb_id" ] && [ "$xvfb_starter" = "$1" ] || return 0
  [ "$alive" = 0 ] || kill "${xvfb_id%%:*}" 2>/dev/null || true
  rm -f "$WINEPREFIX/.cb-xvfb" "$WINEPREFIX/.cb-display"
}
