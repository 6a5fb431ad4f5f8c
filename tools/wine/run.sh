#!/usr/bin/env bash
# Runs one Windows program under wine64 in the project's prefix; ctest uses it
# as the cross-compiling emulator. The exit code is the program's own.
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
exec "$CB_WINE" "$@"
