#!/usr/bin/env bash
# Builds the shipped 32-bit Morunami.exe from two fresh clones of one commit
# (default: HEAD), in folders of different names and without a compiler
# cache, and compares the two files. Exits 1 when they differ.
# Usage: scripts/reproducible.sh [COMMIT]
set -euo pipefail
. "$(dirname "$0")/lib.sh"
commit=$(git -C "$root" rev-parse "${1:-HEAD}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

setup
exes=()
for clone in "$work/first" "$work/the-second-clone"; do
  git clone -q --no-checkout "$root" "$clone"
  git -C "$clone" checkout -q "$commit"
  env -u CMAKE_CXX_COMPILER_LAUNCHER -u CMAKE_C_COMPILER_LAUNCHER \
    cmake -S "$clone" -B "$clone/build/win32" -DCMAKE_TOOLCHAIN_FILE="$clone/cmake/mingw-i686.cmake" >/dev/null
  cmake --build "$clone/build/win32" -j"$jobs" --target Morunami >/dev/null
  exes+=("$clone/build/win32/bin/Morunami.exe")
done
echo "commit $commit"
sha256sum "${exes[@]}" | sed "s|$work/||"
cmp "${exes[@]}" && echo "identical"
