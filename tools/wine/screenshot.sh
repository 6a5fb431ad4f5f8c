#!/usr/bin/env bash
# Saves what the harness display shows to a PNG: screenshot.sh out.png
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
exec import -display "$DISPLAY" -window root "${1:?usage: screenshot.sh out.png}"
