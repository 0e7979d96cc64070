#!/usr/bin/env bash
# Builds everything and runs every test. Installs what it needs first.
# Usage: test.sh [LAYER...]   every layer when none is named:
#   native    the portable code's unit tests under ASan/UBSan, and the layering checks
#   fuzz      the fuzz targets, briefly (scripts/fuzz.sh runs them longer)
#   windows   the 64-bit Windows build's unit and adapter tests under Wine, and its files' checks
#   e2e       end to end against the 64-bit exe under Wine, and a brief soak run
#   abrupt    end to end: 200 abrupt ends while the kept history grows
#   exe32     the shipped 32-bit exe's file and package checks
#   smoke32   the shipped 32-bit exe end to end under the 32-bit Wine (its code
#             emulated where the machine cannot run it; scripts/wine32-run)
# What is independent runs side by side: the Windows build first, then its Wine
# layers in the background, each on a virtual display and Wine prefix of its
# own (they share no clipboard), and the 32-bit build with its layers, while
# the native and fuzz builds run in front.
set -euo pipefail
. "$(dirname "$0")/lib.sh"

all_layers=(native fuzz windows e2e abrupt exe32 smoke32)
layers=("$@")
[ ${#layers[@]} -gt 0 ] || layers=("${all_layers[@]}")
for layer in "${layers[@]}"; do
  [[ " ${all_layers[*]} " == *" $layer "* ]] || { echo "test.sh: no layer '$layer' (${all_layers[*]})" >&2; exit 2; }
done
chosen() { [[ " ${layers[*]} " == *" $1 "* ]]; }

# Each layer's CTest output goes to build/test-LAYER.log (the summary reads
# it), everything else it prints to build/test-LAYER.out.
ctest_in() {
  local layer=$1 dir=$2
  shift 2
  (cd "$dir" && ctest --output-on-failure "$@") >"$build/test-$layer.log" 2>&1
}

layer_native() {
  configure native
  cmake --build "$build/native" -j"$jobs"
  ctest_in native "$build/native"
}

layer_fuzz() {
  CC=clang CXX=clang++ configure fuzz -DMORUNAMI_FUZZ=ON -DMORUNAMI_FUZZ_SECONDS=10
  cmake --build "$build/fuzz" -j"$jobs"
  ctest_in fuzz "$build/fuzz" -j"$jobs"
}

# The Wine layers run in a subshell each: start_wine's display and server end
# with it.
layer_windows() {
  start_wine
  ctest_in windows "$build/windows" -E '^(e2e|e2e_keeping_abrupt|soak_brief)$'
}

layer_e2e() {
  start_wine
  ctest_in e2e "$build/windows" -R '^(e2e|soak_brief)$'
}

layer_abrupt() {
  export MORUNAMI_WINE_LANE=abrupt
  start_wine
  ctest_in abrupt "$build/windows" -R '^e2e_keeping_abrupt$'
}

layer_exe32() {
  build_win32 Morunami morunami_e2e
  ctest_in exe32 "$build/win32" -L release
}

layer_smoke32() {
  build_win32 Morunami morunami_e2e
  local waited=0
  until [ -f "$build/wine32-prepared" ] || [ $waited -ge 1800 ]; do
    sleep 1
    waited=$((waited + 1))
  done
  [ "$(cat "$build/wine32-prepared" 2>/dev/null)" = 0 ] || cat "$build/wine32-prepare.log"
  . "$root/scripts/xvfb.sh"
  start_xvfb
  trap 'stop_xvfb' EXIT
  local started=$SECONDS
  rm -rf "$build/win32/e2e32/results"
  # A shard that fails runs once more: the emulator itself now and then dies
  # on an instruction inside Wine's ntdll, which the 64-bit suite never shows;
  # a fault of the program fails both times.
  set +e
  ctest_in smoke32 "$build/win32" -L emulated32 --repeat until-pass:2
  local status=$?
  set -e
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
  return $status
}

# Runs one layer in a subshell, its output to build/test-LAYER.out; leaves its
# exit code and time in build/test-LAYER.status.
run_layer() {
  local layer=$1 started=$SECONDS status
  rm -f "$build/test-$layer.log"
  echo "== $layer: started"
  # Not under || or if, where the shell would ignore the layer's set -e.
  set +e
  (set -e; "layer_$layer") >"$build/test-$layer.out" 2>&1
  status=$?
  set -e
  echo "$status $((SECONDS - started))" >"$build/test-$layer.status"
  echo "== $layer: ended in $((SECONDS - started)) s$([ "$status" -eq 0 ] || echo ", exit code $status")"
  [ ! -f "$build/test-$layer.log" ] || cat "$build/test-$layer.log"
}

setup
mkdir -p "$build/win32"
# The 32-bit Wine's downloads and prefix, meanwhile; smoke32 waits for the
# mark it leaves.
rm -f "$build/wine32-prepared"
if chosen smoke32; then
  (status=0
   "$root/scripts/wine32-run" "$build/win32" --prepare >"$build/wine32-prepare.log" 2>&1 || status=$?
   echo $status >"$build/wine32-prepared") &
fi
started=$SECONDS

# The Windows build first: its Wine layers are the longest.
background=()
if chosen windows || chosen e2e || chosen abrupt; then
  echo "== 64-bit Windows build of everything, for the tests under Wine"
  if build_windows >"$build/test-build-windows.out" 2>&1; then
    if chosen abrupt; then run_layer abrupt & background+=($!); fi
    if chosen windows || chosen e2e; then
      (for layer in windows e2e; do if chosen $layer; then run_layer $layer; fi; done) &
      background+=($!)
    fi
  else
    tail -40 "$build/test-build-windows.out"
    for layer in windows e2e abrupt; do if chosen $layer; then echo "1 0" >"$build/test-$layer.status"; fi; done
  fi
fi
# The 32-bit build and its tests beside them, the native and fuzz builds in front.
(for layer in exe32 smoke32; do if chosen $layer; then run_layer $layer; fi; done) &
background+=($!)
for layer in native fuzz; do
  if chosen $layer; then run_layer $layer; fi
done
[ ${#background[@]} -eq 0 ] || wait "${background[@]}" || true

# One closing line over all layers; a layer that ran no test counts as failed.
passed=0 failed=0 broken=()
for layer in "${layers[@]}"; do
  counts=$(sed -n 's/.*tests passed, \([0-9]*\) tests failed out of \([0-9]*\).*/\1 \2/p' \
    "$build/test-$layer.log" 2>/dev/null | tail -1)
  if [ -z "$counts" ]; then
    broken+=("$layer")
    continue
  fi
  read -r f t <<<"$counts"
  failed=$((failed + f))
  passed=$((passed + t - f))
done
# The failures' own lines again at the end, where a log cut in the middle
# still shows them.
if [ $failed -gt 0 ]; then
  for layer in "${layers[@]}"; do grep -h -A6 ': Failure$' "$build/test-$layer.log" 2>/dev/null; done | head -80 || true
fi
for layer in "${broken[@]}"; do
  echo "== $layer ran no test; the end of build/test-$layer.out:"
  tail -30 "$build/test-$layer.out" 2>/dev/null || true
done
echo "layers (s):$(for layer in "${layers[@]}"; do printf ' %s %s' "$layer" "$(cut -d' ' -f2 "$build/test-$layer.status" 2>/dev/null)"; done); all $((SECONDS - started)) s"
echo "$passed passed, $((failed + ${#broken[@]})) failed"
[ $failed -eq 0 ] && [ ${#broken[@]} -eq 0 ]
