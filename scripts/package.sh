#!/usr/bin/env bash
# Builds the shipped 32-bit Morunami.exe, checks the built file and makes the
# release: build/dist/Morunami-VERSION-win32.zip (the exe and ReadMe.txt) and
# build/dist/SHA256SUMS beside it. Installs what it needs first.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
setup
build_win32
# Only a file that passes its checks is packed.
(cd "$build/win32" && ctest -L release --output-on-failure)

version=$(sed -n 's/^FILEVERSION \([0-9]*\),\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1.\2.\3.\4/p' "$root/app/Morunami.rc")
# The entries carry the commit's time, so the same commit packs to the same bytes.
epoch=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct 2>/dev/null || echo 315532800)}
zip=$(python3 "$root/scripts/package_zip.py" "$build/win32/bin/Morunami.exe" "$root/app/ReadMe.txt" \
  "$build/dist" "$version" "$epoch")
unzip -l "$zip"
cat "$build/dist/SHA256SUMS"
