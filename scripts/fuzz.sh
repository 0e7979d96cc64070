#!/usr/bin/env bash
# Fuzzes every libFuzzer target for the given seconds each (default 600),
# from its seed corpus in tests/fuzz/corpus. Findings are written to
# build/fuzz as crash-*/leak-*/timeout-* files and fail the run.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
seconds=${1:-600}
setup
CC=clang CXX=clang++ configure fuzz -DMORUNAMI_FUZZ=ON -DMORUNAMI_FUZZ_SECONDS="$seconds" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build/fuzz" -j"$jobs"
cd "$build/fuzz" && ctest --output-on-failure --timeout $((seconds + 120))
