# shellcheck shell=bash
# Sourced by the scripts: where things are and the steps they share.
#   root, build        the repository and its build folder (absolute)
#   jobs               parallel build jobs (JOBS, default 2)
#   setup              installs what is missing (scripts/setup.sh)
#   configure NAME [CMAKE ARGS...]      configures build/NAME quietly
#   build_windows [TARGET...]           the 64-bit Windows build, which runs under Wine (all targets when none)
#   build_win32 [TARGET...]             the shipped 32-bit build (Morunami when none)
#   start_wine [PREFIX_DIR [WxH]]       the private Wine prefix on a private virtual display, both
#                                       ended when the script exits (end_wine; a script with its own
#                                       EXIT trap calls end_wine in it)
#   windows_path PATH                   PATH as a Windows program sees it
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build"
jobs=${JOBS:-2}

setup() { bash "$root/scripts/setup.sh"; }

configure() {
  local name=$1
  shift
  cmake -S "$root" -B "$build/$name" "$@" >/dev/null
}

build_windows() {
  configure windows -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-x86_64.cmake"
  local targets=()
  [ $# -eq 0 ] || targets=(--target "$@")
  cmake --build "$build/windows" -j"$jobs" "${targets[@]}"
}

build_win32() {
  configure win32 -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake"
  cmake --build "$build/win32" -j"$jobs" --target "${@:-Morunami}"
}

start_wine() {
  . "$root/scripts/wine-env.sh" "${1:-$build/windows}"
  . "$root/scripts/xvfb.sh"
  start_xvfb ${2:+"$2"}
  trap end_wine EXIT
}

end_wine() {
  "$WINESERVER" -k 2>/dev/null || true
  stop_xvfb
}

windows_path() { "$WINE" winepath -w "$1" | tr -d '\r'; }
