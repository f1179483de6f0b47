#!/usr/bin/env bash
# Qt for Windows, built once per machine: Debian's own Qt base source (the
# version of qt6-base-dev), cross-built with MinGW-w64 for ARCH (x86_64 or
# i686) and installed into a cache outside the work tree, keyed by the Qt
# version, the architecture and the build options. A changed option builds
# a new copy; an existing copy is reused at once.
#
#   bash scripts/qt-windows.sh ARCH            build if missing, print the prefix
#   bash scripts/qt-windows.sh --prefix ARCH   print the prefix; status 1 if not built
#
# Takes about a quarter of an hour per architecture on two cores.
set -euo pipefail
cd "$(dirname "$0")/.."

only_prefix=0
if [ "${1:-}" = "--prefix" ]; then only_prefix=1; shift; fi
arch=${1:-}
case "$arch" in
  x86_64|i686) ;;
  *) echo "usage: $0 [--prefix] x86_64|i686" >&2; exit 2 ;;
esac
triple=$arch-w64-mingw32

# The smallest Qt the window and its tests need: Core, Gui, Widgets, Test,
# the Windows platform and style plugins, images through Qt's own readers.
# Optimised for size, and without the widgets, documents and data the window
# never shows: what the installer ships is mostly these DLLs. (Table views
# stay: the Windows style draws with them.)
options=(-xplatform win32-g++ -qt-host-path /usr -release -shared -optimize-size
  -nomake tests -nomake examples
  -no-opengl -no-dbus -no-icu
  -qt-zlib -qt-libpng -qt-libjpeg -qt-freetype -qt-harfbuzz -qt-pcre -qt-doubleconversion
  -no-feature-sql -no-feature-network -no-feature-printsupport -no-feature-concurrent
  -no-feature-xml -no-feature-vulkan -no-feature-pdf
  -no-feature-textmarkdownreader -no-feature-textmarkdownwriter -no-feature-textodfwriter
  -no-feature-mimetype-database -no-feature-timezone
  -no-feature-imageformat_ppm -no-feature-imageformat_xbm -no-feature-movie
  -no-feature-mdiarea -no-feature-dockwidget -no-feature-calendarwidget -no-feature-datetimeedit
  -no-feature-undocommand -no-feature-undostack -no-feature-undogroup -no-feature-undoview
  -no-feature-wizard -no-feature-fontdialog -no-feature-colordialog -no-feature-graphicsview
  -no-feature-lcdnumber -no-feature-dial -no-feature-keysequenceedit -no-feature-splashscreen
  -no-feature-textbrowser)
toolchain_text="set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR $arch)
set(CMAKE_C_COMPILER $triple-gcc-posix)
set(CMAKE_CXX_COMPILER $triple-g++-posix)
set(CMAKE_RC_COMPILER $triple-windres)
set(CMAKE_FIND_ROOT_PATH /usr/$triple)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
"

qt_version() {
  dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null | sed 's/^[0-9]*://; s/[+-].*//'
}
key_of() {
  printf '%s\n%s\n' "${options[*]}" "$toolchain_text" | sha256sum | cut -c1-12
}
# In the account's own home as the system knows it, so that a run with
# another HOME (CI, sudo) finds the same cache.
home=$(getent passwd "$(id -u)" | cut -d: -f6)
cache_root=${SIGNPAD_QT_CACHE:-${home:-$HOME}/.cache/signpad/qt-windows}

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

if [ "$only_prefix" = 1 ]; then
  version=$(qt_version)
  [ -n "$version" ] || exit 1
  prefix=$cache_root/$version-$arch-$(key_of)
  [ -f "$prefix/.complete" ] || exit 1
  echo "$prefix"
  exit 0
fi

fail() { echo "qt-windows: $*" >&2; exit 1; }

# Tools: the host Qt (its moc, rcc and uic build the Windows Qt), the
# POSIX-thread MinGW-w64 compilers, Ninja, and apt's source download.
packages=(qt6-base-dev qt6-base-dev-tools "g++-mingw-w64-${arch//_/-}" ninja-build dpkg-dev cmake)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "qt-windows: installing ${missing[*]}" >&2
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" \
    || fail "could not install ${missing[*]}"
fi
command -v "$triple-g++-posix" >/dev/null || fail "$triple-g++-posix is missing"

version=$(qt_version)
[ -n "$version" ] || fail "cannot tell the version of qt6-base-dev"
prefix=$cache_root/$version-$arch-$(key_of)
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

# Source: Debian's qt6-base, fetched with a source list and apt state of our
# own kept under the cache, so that the machine's apt configuration is left
# as it was (a deb-src entry in /etc/apt would make every later update
# download the source indexes). Earlier versions of this script left one:
# it is removed.
src_root=$cache_root/src-$version
old_entry=/etc/apt/sources.list.d/signpad-qt-source.sources
if [ -f "$old_entry" ]; then
  echo "qt-windows: removing $old_entry, left by an earlier version" >&2
  $sudo rm -f "$old_entry"
fi
if [ ! -d "$src_root/qtbase" ]; then
  apt_dir=$cache_root/apt
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/parts"
  uri=$(grep -hs -m1 -oE 'https?://deb\.debian\.org/debian/?' /etc/apt/sources.list /etc/apt/sources.list.d/* 2>/dev/null | sed -n 1p || true)
  uri=${uri:-http://deb.debian.org/debian}
  suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
  printf 'deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] %s %s main\n' \
    "$uri" "$suite" > "$apt_dir/sources.list"
  printf 'deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] %s %s-updates main\n' \
    "$uri" "$suite" >> "$apt_dir/sources.list"
  apt_private=(-o "Dir::Etc::sourcelist=$apt_dir/sources.list" -o "Dir::Etc::sourceparts=$apt_dir/parts"
    -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache::pkgcache=" -o "Dir::Cache::srcpkgcache=")
  apt-get "${apt_private[@]}" update -qq >/dev/null || fail "apt-get update of the source list failed"
  mkdir -p "$cache_root"
  tmp=$(mktemp -d "$cache_root/src.XXXXXX")
  echo "qt-windows: fetching the source of qt6-base $version" >&2
  # apt checks the files against the signed index; dpkg-source unpacks them
  # with Debian's patches applied.
  (cd "$tmp" && apt-get "${apt_private[@]}" source -qq "qt6-base=$(dpkg-query -W -f='${Version}' qt6-base-dev)" >/dev/null 2>&1) \
    || fail "apt-get source qt6-base failed"
  unpacked=$(find "$tmp" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | sed -n 1p)
  [ -n "$unpacked" ] || fail "the source did not unpack"
  mkdir -p "$src_root"
  rm -rf "$src_root/qtbase"
  mv "$unpacked" "$src_root/qtbase"
  rm -rf "$tmp"
fi

# Debian's source leaves out Wacom's wintab.h (not free software), which the
# Windows platform plugin needs for tablet input. A till has no tablet: the
# plugin is built without it (Qt's own tablet feature stays, for the API).
no_wintab() {
  local dir=$src_root/qtbase/src/plugins/platforms/windows
  [ -f "$src_root/qtbase/.signpad-no-wintab" ] && return 0
  [ -f "$dir/wintab.h" ] && return 0
  sed -i 's/QT_CONFIG(tabletevent)/0 \/\* no wintab.h \*\//' \
    "$dir/qwindowscontext.cpp" "$dir/qwindowspointerhandler.cpp" "$dir/qwindowspointerhandler.h"
  for f in "$dir/qwindowstabletsupport.h" "$dir/qwindowstabletsupport.cpp"; do
    { echo '#if 0 // no wintab.h'; cat "$f"; echo '#endif'; } > "$f.new" && mv "$f.new" "$f"
  done
  touch "$src_root/qtbase/.signpad-no-wintab"
}
no_wintab

build=$cache_root/build-$version-$arch-$(key_of)
mkdir -p "$build"
printf '%s' "$toolchain_text" > "$build/toolchain.cmake"
log=$build/build.log
echo "qt-windows: building Qt $version for $arch in $build (log: $log)" >&2
start=$(date +%s)
if [ ! -f "$build/build.ninja" ]; then
  (cd "$build" && "$src_root/qtbase/configure" -prefix "$prefix" "${options[@]}" -- -G Ninja \
      -DCMAKE_TOOLCHAIN_FILE="$build/toolchain.cmake" \
      -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake) >"$log" 2>&1 \
    || { tail -30 "$log" >&2; fail "configure failed; see $log"; }
fi
# Ninja's own progress line, one line every few percent.
if ! NINJA_STATUS='[%f/%t %p] ' cmake --build "$build" --parallel "$(nproc)" 2>&1 | tee -a "$log" |
  awk '/^\[[0-9]+\/[0-9]+ +[0-9]+%\]/ { p=$2+0; if (p >= next_p) { print "qt-windows '"$arch"': " $1 " " $2; fflush(); next_p = p + 5 } }' >&2; then
  grep -m5 -B2 -A8 'error' "$log" | tail -30 >&2
  fail "the build failed; see $log"
fi
cmake --install "$build" >>"$log" 2>&1 || fail "installing failed; see $log"
echo "$(( $(date +%s) - start )) s" > "$prefix/.complete"
rm -rf "$build"
echo "qt-windows: Qt for $arch built in $(( $(date +%s) - start )) s" >&2
echo "$prefix"
