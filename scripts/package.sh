#!/usr/bin/env bash
# Builds both exes, checks the built files and makes the release in
# build/dist: Morunami-VERSION-win32.zip (the shipped 32-bit exe, for 32-bit
# Windows), Morunami-VERSION-win64.zip (the 64-bit exe that every end-to-end
# test runs, for 64-bit Windows and Wine), each with ReadMe.txt, and
# SHA256SUMS over both. Installs what it needs first.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
setup
build_win32
build_windows Morunami
# Only files that pass their checks are packed.
for flavour in win32 windows; do
  (cd "$build/$flavour" && ctest -L release --output-on-failure)
done

version=$(sed -n 's/^FILEVERSION \([0-9]*\),\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1.\2.\3.\4/p' "$root/app/Morunami.rc")
# The entries carry the commit's time, so the same commit packs to the same bytes.
epoch=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct 2>/dev/null || echo 315532800)}
mapfile -t zips < <(python3 "$root/scripts/package_zip.py" "$root/app/ReadMe.txt" "$build/dist" \
  "$version" "$epoch" "$build/win32/bin/Morunami.exe" "$build/windows/bin/Morunami.exe")
for zip in "${zips[@]}"; do unzip -l "$zip"; done
cat "$build/dist/SHA256SUMS"
(cd "$build/dist" && sha256sum -c SHA256SUMS)
