# Sourced by the scripts that run Windows programs: a private 64-bit Wine
# prefix and a Japanese locale (ANSI code page 932) under the given build
# folder. Usage: . scripts/wine-env.sh BUILD_DIR [i386]
# The 64-bit loader is named directly: some machines cannot execute 32-bit
# code, and Debian's wine wrapper prefers wine32 whenever it is installed.
# With i386: a 32-bit prefix run by the 32-bit Wine, its code emulated where
# the machine cannot run it (scripts/wine32-emulated.sh; this sets its traps).
_wine_build=$(cd "$1" && pwd)
if [ "${2:-}" = i386 ]; then
  . "$(dirname "${BASH_SOURCE[0]}")/wine32-emulated.sh" "$_wine_build"
  wine32_emulated_begin
  export WINE=$WINE32
  # Wine takes only a prefix of one's own: a run as root in another user's
  # tree keeps its prefix apart.
  if [ "$(stat -c %u "$_wine_build")" = "$(id -u)" ]; then
    export WINEPREFIX="$_wine_build/wineprefix32"
  else
    export WINEPREFIX="$_wine_build/wineprefix32-$(id -un)"
  fi
  export WINEARCH=win32
  # The 32-bit fontconfig keeps its cache in the prefix, not in the host's
  # /var/cache/fontconfig, whose files are the 64-bit library's.
  mkdir -p "$WINEPREFIX/fontconfig-cache"
  printf '<?xml version="1.0"?>\n<fontconfig>\n<cachedir>%s</cachedir>\n<include>/etc/fonts/fonts.conf</include>\n</fontconfig>\n' \
    "$WINEPREFIX/fontconfig-cache" >"$WINEPREFIX/fontconfig.conf"
  export FONTCONFIG_FILE="$WINEPREFIX/fontconfig.conf"
  # user32 of this Wine needs zlib1.dll (MinGW's), from the prefix's first start.
  mkdir -p "$WINEPREFIX/drive_c/windows/system32"
  cp -n /usr/i686-w64-mingw32/lib/zlib1.dll "$WINEPREFIX/drive_c/windows/system32/"
else
  export WINE=/usr/lib/wine/wine64
  # A test layer that runs beside others names a prefix of its own
  # (MORUNAMI_WINE_LANE): a Wine server holds one clipboard for its prefix.
  export WINEPREFIX="$_wine_build/wineprefix${MORUNAMI_WINE_LANE:+-$MORUNAMI_WINE_LANE}"
  export WINEARCH=win64
fi
export WINELOADER=$WINE
export WINESERVER=/usr/lib/wine/wineserver64
export WINEDEBUG=-all
# No Mono or Gecko prompts when the prefix is created.
export WINEDLLOVERRIDES="mscoree,mshtml="
export LOCPATH="$_wine_build/locale"
if [ ! -d "$LOCPATH/ja_JP.UTF-8" ]; then
  mkdir -p "$LOCPATH"
  localedef -i ja_JP -f UTF-8 "$LOCPATH/ja_JP.UTF-8" 2>/dev/null || true
fi
export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 2>/dev/null
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  "$WINE" wineboot -i >/dev/null 2>&1 || true
  # Japanese faces for the fonts a Japanese Windows has ("ＭＳ ゴシック", and
  # Tahoma linked to a face with Japanese glyphs), from fonts-ipafont-gothic.
  _wine_reg=$(mktemp --suffix=.reg)
  iconv -f UTF-8 -t UTF-16 "$(dirname "${BASH_SOURCE[0]}")/wine-fonts.reg" >"$_wine_reg"
  "$WINE" regedit "$_wine_reg" >/dev/null 2>&1 || true
  rm -f "$_wine_reg"
  "$WINESERVER" -w
fi
# The caption buttons' glyphs: this Wine does not load the Marlett face of
# fonts-wine by itself, and draws letters in their place.
_wine_fonts="$WINEPREFIX/drive_c/windows/Fonts"
if [ -d "$_wine_fonts" ] && [ ! -f "$_wine_fonts/marlett.ttf" ] && [ -f /usr/share/wine/fonts/marlett.ttf ]; then
  cp /usr/share/wine/fonts/marlett.ttf "$_wine_fonts/"
fi
unset _wine_build _wine_fonts
