#!/usr/bin/env bash
# A long run of the real program under Wine: another process changes the
# clipboard CHANGES times (default 2000) at random 0-120 ms intervals with
# mixed content, holds it open now and then and presses history commands.
# Prints its figures and PASS or FAIL (exit status 0 or 1).
# Usage: bash scripts/soak.sh [CHANGES] [SEED]
set -euo pipefail
. "$(dirname "$0")/lib.sh"
setup
build_windows morunami_soak
start_wine
"$WINE" "$build/windows/tests/morunami_soak.exe" --changes "${1:-2000}" ${2:+--seed "$2"} \
  "$(windows_path "$build/windows/bin/Morunami.exe")"
