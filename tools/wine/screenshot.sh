#!/usr/bin/env bash
# Saves what the harness display shows to a PNG: screenshot.sh out.png
# (the PNG's folder is made when missing, so no test depends on another).
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
out="${1:?usage: screenshot.sh out.png}"
mkdir -p "$(dirname "$out")"
exec import -display "$DISPLAY" -window root "$out"
