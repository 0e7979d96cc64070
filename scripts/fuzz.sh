#!/usr/bin/env bash
# Fuzzes every libFuzzer target for the given seconds each (default 600),
# from its seed corpus in tests/fuzz/corpus. Findings are written to
# build/fuzz as crash-*/leak-*/timeout-* files and fail the run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-600}
bash "$root/scripts/setup.sh"
CC=clang CXX=clang++ cmake -S "$root" -B "$root/build/fuzz" -DMORUNAMI_FUZZ=ON \
  -DMORUNAMI_FUZZ_SECONDS="$seconds" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build/fuzz" -j2
cd "$root/build/fuzz" && ctest --output-on-failure --timeout $((seconds + 120))
