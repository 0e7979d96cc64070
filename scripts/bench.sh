#!/usr/bin/env bash
# Benchmarks: optimised native builds of the portable core, and timed runs
# against the real Windows controls under Wine. Prints figures; asserts none.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
bash "$root/scripts/setup.sh"

cmake -S "$root" -B "$build/bench" -DMORUNAMI_SANITIZE=OFF -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build/bench" -j2 --target morunami_bench
"$build/bench/bench/morunami_bench" --benchmark_filter="${BENCH_FILTER:-.}"

cmake -S "$root" -B "$build/windows" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-x86_64.cmake" >/dev/null
cmake --build "$build/windows" -j2 --target morunami_win32_append_bench morunami_win32_format_list_bench \
  morunami_win32_history_ops_bench
. "$root/scripts/wine-env.sh" "$build/windows"
. "$root/scripts/xvfb.sh"
start_xvfb
trap '"$WINESERVER" -k 2>/dev/null || true; stop_xvfb' EXIT
"$WINE" "$build/windows/bench/morunami_win32_append_bench.exe"
"$WINE" "$build/windows/bench/morunami_win32_format_list_bench.exe" ${CLIPBOARD_FORMATS:-}
# The history commands of the real program on 100,000 lines, then F3 on them
# (HISTORY_LINES sets another size; FIND_ONLY=1 runs F3 alone).
"$WINE" "$build/windows/bench/morunami_win32_history_ops_bench.exe" \
  "$("$WINE" winepath -w "$build/windows/bin/Morunami.exe" | tr -d '\r')" ${HISTORY_LINES:-100000} \
  ${FIND_ONLY:+--find}
