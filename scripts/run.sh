#!/usr/bin/env bash
# Builds Morunami and starts it under Wine: on your display when there is one,
# otherwise on a virtual display (see the message it prints).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"

bash "$root/scripts/setup.sh"
# The shipped 32-bit exe, for Windows users.
cmake -S "$root" -B "$build/win32" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" >/dev/null
cmake --build "$build/win32" -j2 --target Morunami
# What runs here: the same program built for 64-bit Windows (this Wine runs
# 64-bit programs; some machines cannot execute 32-bit code at all).
cmake -S "$root" -B "$build/windows" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-x86_64.cmake" >/dev/null
cmake --build "$build/windows" -j2 --target Morunami

. "$root/scripts/wine-env.sh" "$build/windows"
run_dir="$build/run"
mkdir -p "$run_dir"
cp "$build/windows/bin/Morunami.exe" "$run_dir/"

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  echo "Starting Morunami on $DISPLAY (settings in $run_dir/Morunami.ini)"
  # Your window manager frames the window (the virtual display has none).
  "$WINE" reg delete 'HKCU\Software\Wine\X11 Driver' /v Managed /f >/dev/null 2>&1 || true
  exec "$WINE" "$run_dir/Morunami.exe"
fi

. "$root/scripts/xvfb.sh"
start_xvfb
trap '"$WINESERVER" -k 2>/dev/null || true; stop_xvfb' EXIT
echo "No display found: Morunami runs on the virtual display $DISPLAY."
echo "See it with:  DISPLAY=$DISPLAY xwd -root -silent | python3 $root/scripts/xwd2png.py screen.png"
echo "(or scripts/screenshot.sh for a framed screenshot). Ctrl+C ends it."
"$WINE" explorer /desktop=Morunami,1024x768 "$run_dir/Morunami.exe"
