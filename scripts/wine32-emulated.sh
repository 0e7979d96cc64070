#!/usr/bin/env bash
# Sourced: a 32-bit Wine for running the shipped exe. Where the kernel runs
# 32-bit x86 code, Debian's own wine32 package; elsewhere Debian's i386 Wine
# with its 32-bit code run by the user-mode emulator qemu-i386, unpacked under
# BUILD_DIR/i386 from Debian packages (i386 packages of this release, qemu-user
# of the next one, which the one of this release cannot run Wine with), the
# machine's own apt sources and package state untouched.
# Usage: . scripts/wine32-emulated.sh BUILD_DIR, then wine32_emulated_begin
# before the first 32-bit program (it sets the EXIT, INT and TERM traps;
# a caller that sets its own EXIT trap calls wine32_emulated_end in it).
#
# The emulated case needs root: a binfmt_misc handler sends every 32-bit x86
# program on the machine to qemu (Wine starts each process by exec'ing its
# loader again, so running qemu by hand is not enough). It is registered only
# when a tiny 32-bit program does not run without it, and each run holding it
# leaves a mark in /run/morunami-i386 (root's, outside the build tree); the
# last run to let go removes it. A run killed outright (SIGKILL) leaves its
# mark and the handler behind: the next run clears the mark and, ending, the
# handler.
_w32_build=$(cd "$1" && pwd)
_w32=$_w32_build/i386
_w32_root=$_w32/root
_w32_binfmt=morunami-i386
_w32_entry=/proc/sys/fs/binfmt_misc/$_w32_binfmt
_w32_state=${MORUNAMI_I386_STATE:-/run/morunami-i386}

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

_w32_unpack() {
  # _w32_unpack DEST DEBS...: into a fresh folder first, so that an
  # interrupted unpack is never taken for a finished one.
  local dest=$1
  shift
  rm -rf "$dest.new"
  mkdir -p "$dest.new"
  local deb
  for deb in "$@"; do dpkg -x "$deb" "$dest.new"; done
  rm -rf "$dest"
  mv "$dest.new" "$dest"
}

_w32_runs32() {
  # Whether the kernel runs a static 32-bit x86 program (exit code 0), with
  # whatever handlers are registered now. Built once with the host's binutils.
  local probe=$_w32/probe-i386
  if [ ! -x "$probe" ]; then
    mkdir -p "$_w32"
    printf '.globl _start\n_start:\n movl $1, %%eax\n xorl %%ebx, %%ebx\n int $0x80\n' |
      as --32 -o "$probe.o" - && ld -m elf_i386 -o "$probe.tmp" "$probe.o" && mv "$probe.tmp" "$probe"
    rm -f "$probe.o"
  fi
  "$probe" 2>/dev/null
}

_w32_foreign_emulator() {
  # Another enabled handler for 32-bit x86 programs (qemu-user-binfmt of this
  # release, say): it makes the probe pass but cannot run Wine. Ours, newer,
  # is matched first.
  local entry
  for entry in /proc/sys/fs/binfmt_misc/*; do
    case ${entry##*/} in register | status | "$_w32_binfmt") continue ;; esac
    grep -qx enabled "$entry" 2>/dev/null &&
      grep -q '^magic 7f454c4601010100000000000000000002000300' "$entry" && return 0
  done
  return 1
}

if [ -z "${MORUNAMI_I386_EMULATED:-}" ]; then
  [ -e /proc/sys/fs/binfmt_misc/register ] ||
    mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc 2>/dev/null || true
  if [ ! -e "$_w32_entry" ] && ! _w32_foreign_emulator && _w32_runs32; then
    MORUNAMI_I386_EMULATED=no
  else
    MORUNAMI_I386_EMULATED=yes
  fi
  export MORUNAMI_I386_EMULATED
fi

if [ "$MORUNAMI_I386_EMULATED" = no ]; then
  if [ ! -x /usr/lib/wine/wine ]; then
    dpkg --add-architecture i386
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends wine32:i386 >/dev/null
  fi
  export WINE32=/usr/lib/wine/wine
else
  if [ ! -x "$_w32_root/usr/lib/wine/wine" ]; then
    _w32_fetch "$_w32/apt-i386" i386 "$(cat /etc/apt/sources.list.d/debian.sources)" \
      wine32 wine32-preloader libxrender1 libxi6 libxfixes3 libxcursor1 libxrandr2 libxinerama1 \
      libxcomposite1 libxxf86vm1 libdbus-1-3 libgnutls30 libxkbcommon0 libfreetype6 libfontconfig1
    _w32_unpack "$_w32_root.tmp" "$_w32/apt-i386/debs"/*.deb
    # qemu takes a path inside the root over the host's one: the root's own
    # fonts (DejaVu only) would hide the host's from Wine.
    rm -rf "$_w32_root.tmp/usr/share/fonts"
    printf 'include /etc/ld.so.conf.d/*.conf\n' >"$_w32_root.tmp/etc/ld.so.conf"
    ldconfig -r "$_w32_root.tmp"
    # user32 of this Wine needs zlib1.dll, which only MinGW's package has.
    cp /usr/i686-w64-mingw32/lib/zlib1.dll "$_w32_root.tmp/usr/lib/i386-linux-gnu/wine/i386-windows/"
    rm -rf "$_w32_root"
    mv "$_w32_root.tmp" "$_w32_root"
  fi
  if [ ! -x "$_w32/qemu/usr/bin/qemu-i386" ]; then
    _w32_next=$(awk '/^URIs:/ {print "Types: deb"; print; print "Suites: trixie"
      print "Components: main"; print "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg"
      exit}' /etc/apt/sources.list.d/debian.sources)
    _w32_fetch "$_w32/apt-next" amd64 "$_w32_next" qemu-user
    _w32_unpack "$_w32/qemu" "$_w32/apt-next/debs"/qemu-user_*.deb
    unset _w32_next
  fi
  export QEMU_LD_PREFIX=$_w32_root
  export WINE32=$_w32_root/usr/lib/wine/wine
fi

_w32_lock() {
  mkdir -p "$_w32_state/holders"
  exec {_w32_lock_fd}>"$_w32_state/lock"
  flock "$_w32_lock_fd"
}
_w32_unlock() { exec {_w32_lock_fd}>&-; }

_w32_prune() {
  # Marks of runs that are gone (killed outright) hold nothing.
  local mark
  for mark in "$_w32_state/holders"/*; do
    [ -e "$mark" ] || continue
    kill -0 "${mark##*/}" 2>/dev/null || rm -f "$mark"
  done
}

wine32_emulated_begin() {
  trap wine32_emulated_end EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM
  [ "$MORUNAMI_I386_EMULATED" = yes ] || return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "wine32-emulated.sh: this machine runs 32-bit code only through an emulator, whose handler only root may register" >&2
    return 1
  fi
  _w32_lock
  _w32_prune
  : >"$_w32_state/holders/$$"
  _w32_holding=1
  if [ ! -e "$_w32_entry" ] && { _w32_foreign_emulator || ! _w32_runs32; }; then
    # ELF32, little-endian, version 1, executable or shared object, i386; F
    # opens qemu now, so it keeps working whatever becomes of this build folder.
    printf ':%s:M::\\x7fELF\\x01\\x01\\x01\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x02\\x00\\x03\\x00:\\xff\\xff\\xff\\xff\\xff\\xfe\\xfe\\x00\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\xfe\\xff\\xff\\xff:%s:F' \
      "$_w32_binfmt" "$_w32/qemu/usr/bin/qemu-i386" >/proc/sys/fs/binfmt_misc/register
  fi
  _w32_unlock
}

wine32_emulated_end() {
  [ -n "${_w32_holding:-}" ] || return 0
  _w32_lock
  rm -f "$_w32_state/holders/$$"
  _w32_holding=
  _w32_prune
  if [ -z "$(ls -A "$_w32_state/holders")" ] && [ -e "$_w32_entry" ]; then
    echo -1 >"$_w32_entry"
  fi
  _w32_unlock
}
