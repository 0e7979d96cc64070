#!/usr/bin/env bash
# Takes a screenshot of Morunami under Wine, in a Wine virtual desktop with a
# window frame, with some Japanese text on the clipboard.
# Usage: scripts/screenshot.sh [OUTPUT.png [DPI]]   (default: build/screenshot.png, 96)
# FORMAT=NAME opens the format viewer on that format in the end; "HTML Format"
# puts a piece of HTML on the clipboard for it first:
#   FORMAT="HTML Format" scripts/screenshot.sh docs/format-viewer.png
# LOG=1 opens the change log in the end, beside the main window, after a
# copy and an emptying by a small program of the tests' own (as cleaner.exe):
#   LOG=1 scripts/screenshot.sh docs/change-log.png
# A DPI other than 96 (e.g. 192 for 200 %) runs in a Wine prefix of its own
# whose screen has that many dots per inch (Wine's LogPixels):
#   scripts/screenshot.sh docs/dpi-100.png && scripts/screenshot.sh docs/dpi-200.png 192
set -euo pipefail
. "$(dirname "$0")/lib.sh"
out=${1:-$build/screenshot.png}
dpi=${2:-96}
mkdir -p "$(dirname "$out")"
case $dpi in ''|*[!0-9]*) echo "DPI must be a number: $dpi"; exit 2 ;; esac
# The desktop and screen grow with the scale, so the whole window shows.
desktop=$((640 * dpi / 96))
# With the format viewer, room for it beside the main window.
width=$desktop
[ -z "${FORMAT:-}" ] || width=$((desktop * 2))
[ -z "${LOG:-}" ] || width=$((desktop + 1040 * dpi / 96))

setup
build_windows Morunami ${FORMAT:+morunami_open_format} ${LOG:+morunami_open_change_log morunami_clipboard_helper}
prefix_dir=$build/windows
[ "$dpi" = 96 ] || prefix_dir=$build/screenshot-dpi$dpi
mkdir -p "$prefix_dir"
start_wine "$prefix_dir" "$((width + 64))x$((desktop + 64))"
if [ "$dpi" != 96 ]; then
  "$WINE" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
  "$WINE" reg add 'HKCC\Software\Fonts' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
  "$WINESERVER" -w
fi
shot_dir=$(mktemp -d)
trap 'end_wine; rm -rf "$shot_dir"' EXIT
cp "$build/windows/bin/Morunami.exe" "$shot_dir/"

# Text from an X11 program reaches Wine's clipboard like any other copy: a few
# copies make a few history lines, the last one stays in the view.
copy() { printf '%s' "$1" | xclip -selection clipboard -i; }
"$WINE" explorer /desktop=Morunami,${width}x${desktop} "$shot_dir/Morunami.exe" &
# The program's process, by its path (Unix or Windows form); the desktop's
# process names the same path after a blank.
proc="[^ ]*$(basename "$shot_dir" | sed 's/\./\\./g')[/\\]Morunami\.exe"
for _ in $(seq 1 300); do
  pgrep -fx "$proc" >/dev/null && break
  sleep 0.2
done
sleep 3  # its window, the first snapshot
for text in '会議は 15 時から 3 階の第 2 会議室' 'https://example.com/morunami/' '見積書_2026年12月.xlsx'; do
  copy "$text"
  sleep 2  # the program takes a change 50 ms after its notice; more on a busy machine
done
copy $'クリップボードの履歴 Morunami\r\n二行目 second line'
sleep 3  # let the last snapshot and the repaint finish
if [ -n "${FORMAT:-}" ]; then
  if [ "$FORMAT" = "HTML Format" ]; then
    printf '%s' '<p>会議は <b>15 時</b>から <a href="https://example.com/">3 階</a></p>' |
      xclip -selection clipboard -t text/html -i
  fi
  # In the program's desktop, where its windows are found.
  "$WINE" explorer /desktop=Morunami,${width}x${desktop} "$build/windows/tests/morunami_open_format.exe" "$FORMAT"
  sleep 3  # the viewer's copy and paint
fi
if [ -n "${LOG:-}" ]; then
  # A copy and an emptying by another program, named in the log by its exe
  # (the tests' helper under a name a user would see).
  helper=$shot_dir/cleaner.exe
  cp "$build/windows/tests/morunami_clipboard_helper.exe" "$helper"
  "$WINE" explorer /desktop=Morunami,${width}x${desktop} "$helper" copy 'パスワードを入力してください' &
  sleep 2
  "$WINE" explorer /desktop=Morunami,${width}x${desktop} "$helper" empty &
  sleep 2
  copy '見積書_2026年12月.xlsx'
  sleep 2
  "$WINE" explorer /desktop=Morunami,${width}x${desktop} "$build/windows/tests/morunami_open_change_log.exe"
  sleep 3  # the log's paint
fi
xwd -root -silent | python3 "$root/scripts/xwd2png.py" "$out" ${width}x${desktop}
echo "screenshot: $out"
