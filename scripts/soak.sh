#!/usr/bin/env bash
# A long run of the real program under Wine: another process changes the
# clipboard CHANGES times (default 2000) at random 0-120 ms intervals with
# mixed content, holds it open now and then and presses history commands.
# Prints its figures and PASS or FAIL (exit status 0 or 1).
# Usage: bash scripts/soak.sh [CHANGES] [SEED]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$build/windows" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-x86_64.cmake" >/dev/null
cmake --build "$build/windows" -j2 --target morunami_soak
. "$root/scripts/wine-env.sh" "$build/windows"
. "$root/scripts/xvfb.sh"
start_xvfb
trap '"$WINESERVER" -k 2>/dev/null || true; stop_xvfb' EXIT
"$WINE" "$build/windows/tests/morunami_soak.exe" --changes "${1:-2000}" ${2:+--seed "$2"} \
  "$("$WINE" winepath -w "$build/windows/bin/Morunami.exe" | tr -d '\r')"
