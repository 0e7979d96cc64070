#!/usr/bin/env bash
# Builds everything and runs every test: native unit tests under sanitizers,
# then the Windows build's unit, adapter and end-to-end tests under Wine on a
# virtual display, then the shipped 32-bit exe end to end under a 32-bit Wine
# (its code emulated where the machine cannot run it; scripts/wine32-run).
# Installs what it needs first.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
setup
# The 32-bit Wine's downloads and prefix (for the last part) meanwhile.
mkdir -p "$build/win32"
"$root/scripts/wine32-run" "$build/win32" --prepare >"$build/wine32-prepare.log" 2>&1 &
prepared=$!

echo "== native build and unit tests"
configure native
cmake --build "$build/native" -j"$jobs"
(cd "$build/native" && ctest --output-on-failure) 2>&1 | tee "$build/native-ctest.log"

echo "== fuzz targets, briefly (scripts/fuzz.sh runs them longer)"
CC=clang CXX=clang++ configure fuzz -DMORUNAMI_FUZZ=ON -DMORUNAMI_FUZZ_SECONDS=10
cmake --build "$build/fuzz" -j"$jobs"
(cd "$build/fuzz" && ctest --output-on-failure) 2>&1 | tee "$build/fuzz-ctest.log"

echo "== the shipped 32-bit Morunami.exe"
build_win32 Morunami morunami_e2e
# The file itself (resources, flags, imports, debug link) and its package.
(cd "$build/win32" && ctest -L release --output-on-failure) 2>&1 | tee "$build/win32-ctest.log"

echo "== 64-bit Windows build of everything, for the tests under Wine"
build_windows

echo "== Windows tests under Wine"
start_wine
set +e
(cd "$build/windows" && ctest --output-on-failure) 2>&1 | tee "$build/windows-ctest.log"

echo "== the shipped 32-bit exe end to end under the 32-bit Wine"
wait "$prepared" || cat "$build/wine32-prepare.log"
started=$SECONDS
rm -rf "$build/win32/e2e32/results"
# A shard that fails runs once more: the emulator itself now and then dies
# on an instruction inside Wine's ntdll, which the 64-bit suite never shows;
# a fault of the program fails both times.
(cd "$build/win32" && ctest -L emulated32 --output-on-failure --repeat until-pass:2) 2>&1 |
  tee "$build/win32-e2e-ctest.log"
"$root/scripts/wine32-run" "$build/win32" --stop
# The end-to-end tests themselves, from the driver's reports.
python3 - "$build/win32/e2e32/results" $((SECONDS - started)) <<'EOF'
import glob, sys
import xml.etree.ElementTree as ET
runs = [ET.parse(f).getroot() for f in glob.glob(sys.argv[1] + "/*.xml")]
total = sum(int(r.get("tests")) - int(r.get("disabled", 0)) for r in runs)
failed = sum(int(r.get("failures")) + int(r.get("errors", 0)) for r in runs)
print("32-bit end to end: %d of %d tests passed in %s s" % (total - failed, total, sys.argv[2]))
EOF
set -e

# One closing line over all runs.
summary=$(cat "$build/native-ctest.log" "$build/fuzz-ctest.log" "$build/win32-ctest.log" "$build/windows-ctest.log" \
  "$build/win32-e2e-ctest.log" |
  sed -n 's/.*tests passed, \([0-9]*\) tests failed out of \([0-9]*\).*/\1 \2/p' |
  awk '{failed += $1; total += $2} END {printf "%d passed, %d failed\n", total - failed, failed}')
# The failures' own lines again at the end, where a log cut in the middle
# still shows them.
if [[ $summary != *" 0 failed" ]]; then
  grep -h -A6 ': Failure$' "$build/native-ctest.log" "$build/windows-ctest.log" "$build/win32-e2e-ctest.log" \
    2>/dev/null | head -80 || true
fi
echo "$summary"
case "$summary" in
  *" 0 failed") exit 0 ;;
  *) exit 1 ;;
esac
