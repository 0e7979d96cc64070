#!/usr/bin/env bash
# Builds Morunami and starts it under Wine: on your display when there is one,
# otherwise on a virtual display (see the message it prints).
set -euo pipefail
. "$(dirname "$0")/lib.sh"
setup
# The shipped 32-bit exe, for Windows users.
build_win32
# What runs here: the same program built for 64-bit Windows (this Wine runs
# 64-bit programs; some machines cannot execute 32-bit code at all).
build_windows Morunami

run_dir="$build/run"
mkdir -p "$run_dir"
cp "$build/windows/bin/Morunami.exe" "$run_dir/"

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  . "$root/scripts/wine-env.sh" "$build/windows"
  echo "Starting Morunami on $DISPLAY (settings in $run_dir/Morunami.ini)"
  # Your window manager frames the window (the virtual display has none).
  "$WINE" reg delete 'HKCU\Software\Wine\X11 Driver' /v Managed /f >/dev/null 2>&1 || true
  exec "$WINE" "$run_dir/Morunami.exe"
fi

start_wine
echo "No display found: Morunami runs on the virtual display $DISPLAY."
echo "See it with:  DISPLAY=$DISPLAY xwd -root -silent | python3 $root/scripts/xwd2png.py screen.png"
echo "(or scripts/screenshot.sh for a framed screenshot). Ctrl+C ends it."
"$WINE" explorer /desktop=Morunami,1024x768 "$run_dir/Morunami.exe"
