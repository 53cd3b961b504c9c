#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 Lorvane maintainers
# The libraries lorvane-cli.exe links, built for 64-bit Windows from Debian's own source
# packages (libjpeg-turbo and libpng, with Debian's patches applied) plus Debian's mingw zlib.
# Only the static libraries are built (no programs, tests, documents or DLLs) and copied with
# their headers under
#
#   scripts/windows/third_party.sh PREFIX_DIR
#
# GoogleTest is no library here: the Windows tests compile its sources from libgtest-dev.
# A library already in PREFIX_DIR (its stamp file there) is not built again, so a build
# folder keeps them between runs; a clean checkout builds them once.
set -euo pipefail
prefix=$(mkdir -p "$1" && cd "$1" && pwd)
root=$(cd "$(dirname "$0")/../.." && pwd)
toolchain=$root/cmake/mingw-w64-x86_64.cmake
work=$prefix/.work
mkdir -p "$work"
jobs=$(nproc)

log() { printf '  [windows libraries] %s\n' "$*"; }

# configure_build NAME SOURCE_DIR TARGET [cmake options...]: only TARGET is built (nothing
# is installed; the prefix only keeps the projects' install rules from guessing a Windows path).
# Its steps are chained: build_once calls it where `set -e` does not reach.
configure_build() {
  local name=$1 source=$2 target=$3
  shift 3
  cmake -S "$source" -B "$work/build-$name" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_PREFIX_PATH="$prefix" "$@" >"$work/$name.log" 2>&1 &&
    cmake --build "$work/build-$name" -j "$jobs" --target "$target" >>"$work/$name.log" 2>&1
}

# The unpacked Debian source package NAME (its patches applied), fetched with apt-get source.
debian_source() {
  local package=$1
  if ! find "$work/src" -maxdepth 1 -mindepth 1 -type d -name "$package-*" 2>/dev/null | grep -q .; then
    mkdir -p "$work/src"
    (cd "$work/src" && apt-get source -qq "$package" >/dev/null 2>&1) ||
      { echo "apt-get source $package failed: is a deb-src entry configured?" >&2; exit 1; }
  fi
  find "$work/src" -maxdepth 1 -mindepth 1 -type d -name "$package-*" | head -n1
}

build_once() {
  local name=$1
  shift
  if [ -f "$prefix/.built-$name" ]; then
    return 0
  fi
  local start=$SECONDS
  log "building $name"
  "$@" || { echo "building $name failed; see $work/$name.log" >&2; tail -n 30 "$work/$name.log" >&2; exit 1; }
  touch "$prefix/.built-$name"
  log "$name built in $((SECONDS - start)) s"
}

build_zlib() {
  # Debian ships zlib for mingw (libz-mingw-w64-dev): copy the static library and headers.
  mkdir -p "$prefix/lib" "$prefix/include" &&
    cp /usr/x86_64-w64-mingw32/lib/libz.a "$prefix/lib/" &&
    cp /usr/x86_64-w64-mingw32/include/zlib.h /usr/x86_64-w64-mingw32/include/zconf.h \
      "$prefix/include/"
}

build_jpeg() {
  local source
  source=$(debian_source libjpeg-turbo) &&
    configure_build jpeg "$source" jpeg-static -DENABLE_SHARED=OFF -DENABLE_STATIC=ON \
      -DWITH_TURBOJPEG=OFF -DWITH_JPEG8=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=OFF &&
    mkdir -p "$prefix/lib" "$prefix/include" &&
    cp "$work/build-jpeg/libjpeg.a" "$prefix/lib/" &&
    cp "$work/build-jpeg/jconfig.h" "$source/jerror.h" "$source/jmorecfg.h" "$source/jpeglib.h" \
      "$prefix/include/"
}

build_png() {
  local source
  source=$(debian_source libpng1.6) &&
    configure_build png "$source" png_static -DPNG_SHARED=OFF -DPNG_STATIC=ON \
      -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DZLIB_ROOT="$prefix" \
      -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include" &&
    mkdir -p "$prefix/lib" "$prefix/include" &&
    cp "$work/build-png/libpng16.a" "$prefix/lib/libpng.a" &&
    cp "$source/png.h" "$source/pngconf.h" "$work/build-png/pnglibconf.h" "$prefix/include/"
}

build_once zlib build_zlib
build_once jpeg build_jpeg
build_once png build_png
