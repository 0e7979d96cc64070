#!/usr/bin/env bash
# Installs what building, running and testing Morunami needs on Debian 12,
# only what is missing. Safe to run again. Run as root (or with sudo).
set -euo pipefail

packages=(
  cmake make g++ libgtest-dev googletest libbenchmark-dev python3
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix mingw-w64-tools
  wine wine64 xvfb xauth x11-utils x11-apps xclip clang libclang-rt-14-dev
  fonts-ipafont-gothic fonts-wine locales
)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  as_root apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
