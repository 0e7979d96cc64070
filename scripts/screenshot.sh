#!/usr/bin/env bash
# Takes a screenshot of Morunami under Wine, in a Wine virtual desktop with a
# window frame, with some Japanese text on the clipboard.
# Usage: scripts/screenshot.sh [OUTPUT.png [DPI]]   (default: build/screenshot.png, 96)
# A DPI other than 96 (e.g. 192 for 200 %) runs in a Wine prefix of its own
# whose screen has that many dots per inch (Wine's LogPixels):
#   scripts/screenshot.sh docs/dpi-100.png && scripts/screenshot.sh docs/dpi-200.png 192
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
out=${1:-$build/screenshot.png}
dpi=${2:-96}
mkdir -p "$(dirname "$out")"
case $dpi in ''|*[!0-9]*) echo "DPI must be a number: $dpi"; exit 2 ;; esac
# The desktop and screen grow with the scale, so the whole window shows.
desktop=$((640 * dpi / 96))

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
if [ "$dpi" = 96 ]; then
  . "$root/scripts/wine-env.sh" "$build/windows"
else
  mkdir -p "$build/screenshot-dpi$dpi"
  . "$root/scripts/wine-env.sh" "$build/screenshot-dpi$dpi"
  "$WINE" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
  "$WINE" reg add 'HKCC\Software\Fonts' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
  "$WINESERVER" -w
fi
. "$root/scripts/xvfb.sh"
start_xvfb "$((desktop + 64))x$((desktop + 64))"
shot_dir=$(mktemp -d)
trap '"$WINESERVER" -k 2>/dev/null || true; stop_xvfb; rm -rf "$shot_dir"' EXIT
cp "$build/windows/bin/Morunami.exe" "$shot_dir/"

# Text from an X11 program reaches Wine's clipboard like any other copy.
printf 'クリップボードの履歴 Morunami\r\n二行目 second line' | xclip -selection clipboard -i
"$WINE" explorer /desktop=Morunami,${desktop}x${desktop} "$shot_dir/Morunami.exe" &
for _ in $(seq 1 100); do
  xwininfo -root -tree 2>/dev/null | grep -q '"Morunami"' && break
  sleep 0.2
done
sleep 2  # let the first snapshot and the repaint finish
xwd -root -silent | "$convert" xwd:- -crop ${desktop}x${desktop}+0+0 +repage "$out"
echo "screenshot: $out"
