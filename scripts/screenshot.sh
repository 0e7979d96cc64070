#!/usr/bin/env bash
# Takes a screenshot of Morunami under Wine, in a Wine virtual desktop with a
# window frame, with some Japanese text on the clipboard.
# Usage: scripts/screenshot.sh [OUTPUT.png]   (default: build/screenshot.png)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
out=${1:-$build/screenshot.png}

bash "$root/scripts/setup.sh"
# ImageMagick's own convert, not whatever else of that name comes first in PATH.
convert=/usr/bin/convert
"$convert" -version 2>/dev/null | grep -q ImageMagick || {
  [ "$(id -u)" -eq 0 ] || { echo "needs imagemagick (run as root once)"; exit 1; }
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends imagemagick x11-apps >/dev/null
}
command -v xwd >/dev/null || DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends x11-apps >/dev/null

cmake -S "$root" -B "$build/windows" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-x86_64.cmake" >/dev/null
cmake --build "$build/windows" -j2 --target Morunami
. "$root/scripts/wine-env.sh" "$build/windows"
. "$root/scripts/xvfb.sh"
start_xvfb
shot_dir=$(mktemp -d)
trap '"$WINESERVER" -k 2>/dev/null || true; stop_xvfb; rm -rf "$shot_dir"' EXIT
cp "$build/windows/bin/Morunami.exe" "$shot_dir/"

# Text from an X11 program reaches Wine's clipboard like any other copy.
printf 'クリップボードの履歴 Morunami\r\n二行目 second line' | xclip -selection clipboard -i
"$WINE" explorer /desktop=Morunami,640x640 "$shot_dir/Morunami.exe" &
for _ in $(seq 1 100); do
  xwininfo -root -tree 2>/dev/null | grep -q '"Morunami"' && break
  sleep 0.2
done
sleep 2  # let the first snapshot and the repaint finish
xwd -root -silent | "$convert" xwd:- -crop 640x640+0+0 "$out"
echo "screenshot: $out"
