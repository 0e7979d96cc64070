#!/usr/bin/env bash
# Sourced: a 32-bit Wine whose 32-bit code runs under the user-mode emulator
# qemu-i386, for machines that cannot execute 32-bit x86 code themselves.
# Everything is unpacked under BUILD_DIR/i386 from Debian packages (i386
# packages of this release, qemu-user of the next one, which the one of this
# release cannot run Wine with); the machine's own apt sources and package
# state stay untouched. Needs root (binfmt_misc).
# Usage: . scripts/wine32-emulated.sh BUILD_DIR   (scripts/wine-env.sh BUILD_DIR
# i386 does it) and wine32_emulated_end when done.
_w32_build=$(cd "$1" && pwd)
_w32=$_w32_build/i386
_w32_root=$_w32/root
_w32_binfmt=morunami-i386

_w32_apt() {
  # apt with a private state for one architecture and one set of suites.
  local dir=$1 arch=$2
  shift 2
  apt-get -q -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$dir/sources" \
    -o Dir::State::Lists="$dir/lists" -o Dir::State::Status="$dir/status" \
    -o Dir::Cache="$dir/cache" -o Debug::NoLocking=1 \
    -o APT::Architecture="$arch" -o APT::Architectures::="$arch" "$@"
}

_w32_fetch() {
  # _w32_fetch DIR ARCH SOURCES PACKAGES...: downloads the packages with their
  # dependencies into DIR/debs, from the apt sources text SOURCES.
  local dir=$1 arch=$2
  mkdir -p "$dir/sources" "$dir/lists/partial" "$dir/cache/archives/partial" "$dir/debs"
  touch "$dir/status"
  printf '%s\n' "$3" >"$dir/sources/debian.sources"
  shift 3
  _w32_apt "$dir" "$arch" update >/dev/null
  local wanted
  wanted=$(_w32_apt "$dir" "$arch" install -s --no-install-recommends "$@" | awk '/^Inst /{print $2}')
  (cd "$dir/debs" && _w32_apt "$dir" "$arch" download $wanted >/dev/null)
}

if [ ! -x "$_w32_root/usr/lib/wine/wine" ]; then
  _w32_fetch "$_w32/apt-i386" i386 "$(cat /etc/apt/sources.list.d/debian.sources)" \
    wine32 wine32-preloader libxrender1 libxi6 libxfixes3 libxcursor1 libxrandr2 libxinerama1 \
    libxcomposite1 libxxf86vm1 libdbus-1-3 libgnutls30 libxkbcommon0 libfreetype6 libfontconfig1
  mkdir -p "$_w32_root/etc"
  for deb in "$_w32/apt-i386/debs"/*.deb; do dpkg -x "$deb" "$_w32_root"; done
  printf 'include /etc/ld.so.conf.d/*.conf\n' >"$_w32_root/etc/ld.so.conf"
  ldconfig -r "$_w32_root"
  # user32 of this Wine needs zlib1.dll, which only MinGW's package has.
  cp /usr/i686-w64-mingw32/lib/zlib1.dll "$_w32_root/usr/lib/i386-linux-gnu/wine/i386-windows/"
fi
if [ ! -x "$_w32/qemu/usr/bin/qemu-i386" ]; then
  _w32_next=$(awk '/^URIs:/ {print "Types: deb"; print; print "Suites: trixie"
    print "Components: main"; print "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg"
    exit}' /etc/apt/sources.list.d/debian.sources)
  _w32_fetch "$_w32/apt-next" amd64 "$_w32_next" qemu-user
  for deb in "$_w32/apt-next/debs"/qemu-user_*.deb; do dpkg -x "$deb" "$_w32/qemu"; done
fi

[ -e /proc/sys/fs/binfmt_misc/register ] ||
  mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc
# Every 32-bit x86 ELF goes to qemu: Wine starts each process by exec'ing its
# loader again, so running qemu by hand is not enough.
[ -e "/proc/sys/fs/binfmt_misc/$_w32_binfmt" ] ||
  printf ':%s:M::\\x7fELF\\x01\\x01\\x01\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x02\\x00\\x03\\x00:\\xff\\xff\\xff\\xff\\xff\\xfe\\xfe\\x00\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\xfe\\xff\\xff\\xff:%s:F' \
    "$_w32_binfmt" "$_w32/qemu/usr/bin/qemu-i386" >/proc/sys/fs/binfmt_misc/register

export QEMU_LD_PREFIX=$_w32_root
export WINE32=$_w32_root/usr/lib/wine/wine
wine32_emulated_end() {
  [ -e "/proc/sys/fs/binfmt_misc/$_w32_binfmt" ] && echo -1 >"/proc/sys/fs/binfmt_misc/$_w32_binfmt"
  true
}
