#!/usr/bin/env bash
# Sets up, builds and starts calcboard under Wine (on Xvfb when there is no
# display). 32-bit programs cannot run on these machines, so the x86_64 build
# of the same sources is the one started; build/win32 holds the 32-bit deliverables.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
tools/setup.sh
cmake --preset win64 >/dev/null
cmake --build --preset win64 --target calcboard Careline
cmake --preset win32 >/dev/null
cmake --build --preset win32 --target calcboard Careline
tools/wine/start.sh
echo "starting build/win64/calcboard.exe"
exec tools/wine/run.sh build/win64/calcboard.exe "$@"
