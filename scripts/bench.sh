#!/usr/bin/env bash
# Benchmarks: optimised native builds of the portable core, and timed runs
# against the real Windows controls under Wine. Prints figures; asserts none.
#   HISTORY_LINES=n   the history commands and F3 on n lines (default 100,000)
#   FIND_ONLY=1       F3 alone
#   MEMORY=1          the peak working set of each history command alone, for
#                     this build's exe and then for each exe named in
#                     COMPARE_EXES (say, an older build's), on the same history
#   KEPT_MB=n         the kept-history run on a history of n MB (default 40)
#   CHANGE_LOG_ONLY=1 the change log's run alone (the clipboard changed 1,000
#                     times a second, the log open against closed; its memory)
set -euo pipefail
. "$(dirname "$0")/lib.sh"
setup

if [ -z "${MEMORY:-}" ] && [ -z "${CHANGE_LOG_ONLY:-}" ]; then
  configure bench -DMORUNAMI_SANITIZE=OFF -DCMAKE_BUILD_TYPE=Release
  cmake --build "$build/bench" -j"$jobs" --target morunami_bench
  "$build/bench/bench/morunami_bench" --benchmark_filter="${BENCH_FILTER:-.}"
fi

build_windows morunami_win32_append_bench morunami_win32_format_list_bench morunami_win32_history_ops_bench \
  morunami_win32_keeping_bench morunami_win32_format_viewer_bench morunami_win32_change_log_bench
start_wine
change_log=("$build/windows/bench/morunami_win32_change_log_bench.exe"
  "$(windows_path "$build/windows/bin/Morunami.exe")")
if [ -n "${CHANGE_LOG_ONLY:-}" ]; then
  "$WINE" "${change_log[@]}"
  exit
fi
history_ops=("$build/windows/bench/morunami_win32_history_ops_bench.exe"
  "$(windows_path "$build/windows/bin/Morunami.exe")" "${HISTORY_LINES:-100000}")
if [ -n "${MEMORY:-}" ]; then
  others=()
  for other in ${COMPARE_EXES:-}; do others+=("$(windows_path "$other")"); done
  "$WINE" "${history_ops[@]}" --memory "${others[@]}"
  exit
fi
"$WINE" "$build/windows/bench/morunami_win32_append_bench.exe"
"$WINE" "$build/windows/bench/morunami_win32_format_list_bench.exe" ${CLIPBOARD_FORMATS:-}
# The history commands of the real program, then F3 on the same history.
"$WINE" "${history_ops[@]}" ${FIND_ONLY:+--find}
# The window's answers with a 40 MB history kept, against keeping off.
"$WINE" "$build/windows/bench/morunami_win32_keeping_bench.exe" "$(windows_path "$build/windows/bin/Morunami.exe")" \
  ${KEPT_MB:-40}
# The format viewer: opening 100 MB, the hex view's jumps, answers while it follows.
"$WINE" "$build/windows/bench/morunami_win32_format_viewer_bench.exe" "$(windows_path "$build/windows/bin/Morunami.exe")"
# The window's answers while the clipboard changes 1,000 times a second, the
# change log open against closed; the log's memory when full.
"$WINE" "${change_log[@]}"
