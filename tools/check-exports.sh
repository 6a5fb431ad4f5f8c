#!/usr/bin/env bash
# Checks the deliverables of a Windows build: each is an image of the build's
# machine type, and its export table holds exactly the names of its .def file.
# usage: check-exports.sh <i686|x86_64|AMD64> <image> <def> [<image> <def> ...]
set -euo pipefail
arch="$1"; shift
case "$arch" in
  i686|x86) format=pei-i386; objdump=i686-w64-mingw32-objdump ;;
  *) format=pei-x86-64; objdump=x86_64-w64-mingw32-objdump ;;
esac
status=0
while [ $# -ge 2 ]; do
  image="$1"; def="$2"; shift 2
  if ! "$objdump" -f "$image" | grep -q "file format $format"; then
    echo "FAIL: $image is not $format"; status=1
  fi
  if [ "$format" = pei-i386 ] && ! file "$image" 2>/dev/null | grep -q 'PE32 executable.*Intel 80386'; then
    command -v file >/dev/null && { echo "FAIL: $image is not a PE32 i386 image"; status=1; }
  fi
  want=$(sed -n '/^EXPORTS/,$p' "$def" | sed '1d' | sed 's/;.*//' | awk 'NF {print $1}' | sort)
  have=$("$objdump" -p "$image" | awk '/^\[Ordinal\/Name Pointer\] Table/ {t=1; next} t && /^[ \t]*\[/ {print $NF; next} t && NF==0 {t=0}' | sort)
  if [ "$want" != "$have" ]; then
    echo "FAIL: exports of $image"
    echo "  expected: $(echo $want)"
    echo "  found:    $(echo $have)"
    status=1
  else
    echo "ok: $image ($format) exports: $(echo $have)"
  fi
done
exit $status
