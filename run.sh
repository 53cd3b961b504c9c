#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 Lorvane maintainers
# Build, test and run Lorvane on Debian 12.
#
#   ./run.sh demo     download the sample logos to the emulated printer and print them
#   ./run.sh test     every test: unit and end-to-end, the Debian package, the sanitizer runs,
#                     the fuzz smoke run
#   ./run.sh gui      the desktop program (with --emulated-printer for a printer to talk to)
#   ./run.sh bench    the benchmarks and the side-by-side comparisons
#   ./run.sh windows  lorvane-cli.exe cross-built with mingw-w64: build-windows/lorvane-windows-*.zip
#   ./run.sh windows-test  that, then its tests under Wine (also part of ./run.sh test)
#
# Each installs the Debian packages it lacks (as root; otherwise it prints the one
# apt-get line to run), configures and builds with CMake and Ninja, then does its job.
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$PWD
JOBS=$(nproc)

PKG_BUILD=(build-essential cmake ninja-build pkg-config libjpeg62-turbo-dev libpng-dev libstb-dev)
PKG_GUI=(qt6-base-dev qt6-tools-dev qt6-l10n-tools qt6-tools-dev-tools qt6-translations-l10n
         libgl-dev libx11-dev fonts-noto-cjk)
PKG_TEST=(libgtest-dev libbenchmark-dev clang libclang-rt-14-dev xvfb xdotool imagemagick
          groff man-db bash-completion lintian dpkg-dev desktop-file-utils appstream strace reuse)
PKG_BENCH=(netpbm libjpeg-turbo-progs imagemagick time valgrind)
# Windows: the mingw-w64 cross compiler (POSIX threads), Debian's mingw zlib, nasm for
# libjpeg-turbo's SIMD code, dpkg-dev to unpack Debian's source packages, zip for the zip,
# GoogleTest's sources for the tests, and Wine (64-bit) to run them.
PKG_WINDOWS=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
             libz-mingw-w64-dev nasm dpkg-dev zip libgtest-dev wine wine64 python3)

log() { printf '\n=== %s\n' "$*"; }

ensure_packages() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing Debian packages. Install them with:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
  log "installing ${missing[*]}"
  # Recommends stay on: clang's fuzzer runtime comes in through them.
  # Another install may hold dpkg's lock for a while: wait for it instead of failing.
  DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 update -qq
  DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq \
    "${missing[@]}" </dev/null
}

# configure_and_build DIR [cmake options...] [--target TARGET...]
configure_and_build() {
  local dir=$1 options=() targets=()
  shift
  while [ $# -gt 0 ]; do
    if [ "$1" = --target ]; then
      targets+=(--target "$2")
      shift 2
    else
      options+=("$1")
      shift
    fi
  done
  cmake -S "$ROOT" -B "$ROOT/$dir" -G Ninja "${options[@]}" >/dev/null
  cmake --build "$ROOT/$dir" -j "$JOBS" "${targets[@]}"
}

build_main() {
  log "building build/"
  configure_and_build build -DLORVANE_GUI=ON
}

run_ctest() {
  local dir=$1
  shift
  (cd "$ROOT/$dir" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$JOBS" "$@")
}

# apt-get source needs deb-src entries: mirror the machine's Debian entries when it has none.
ensure_deb_src() {
  if apt-get source --print-uris -qq libpng1.6 >/dev/null 2>&1; then
    return 0
  fi
  local codename
  codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
  if [ "$(id -u)" -ne 0 ]; then
    echo "The Windows libraries are built from Debian's source packages: add a deb-src" >&2
    echo "entry for $codename main to the apt sources." >&2
    exit 1
  fi
  log "adding deb-src entries for $codename (Debian's source packages)"
  printf '%s\n' "Types: deb-src" "URIs: http://deb.debian.org/debian" \
    "Suites: $codename $codename-updates" "Components: main" \
    "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg" \
    >/etc/apt/sources.list.d/lorvane-deb-src.sources
  DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 update -qq
}

# lorvane-cli.exe and the Windows tests in build-windows/, and the zip. The libraries it
# links are built once into build-windows/third-party and kept there.
# The caller has made sure of the deb-src entries (ensure_deb_src).
build_windows() {
  log "Windows libraries in build-windows/third-party (built once)"
  "$ROOT/scripts/windows/third_party.sh" "$ROOT/build-windows/third-party"
  log "building build-windows/ (mingw-w64)"
  configure_and_build build-windows -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.cmake" \
    -DLORVANE_WINDOWS_LIBS="$ROOT/build-windows/third-party" -DCMAKE_BUILD_TYPE=Release
  (cd "$ROOT/build-windows" && cpack >/dev/null)
  log "made $(ls "$ROOT"/build-windows/lorvane-windows-*.zip)"
}

# build_windows in the background at the lowest priority, its output in build-windows/build.log:
# it then takes only the processor time the stages in the foreground leave idle (a core while
# lintian or a fuzz target runs alone, the waits of the end-to-end tests) and does not slow
# them. Its own process group, so that a failed run can end it; wait_windows_build joins it.
start_windows_build() {
  ensure_deb_src  # may ask apt: in the foreground
  mkdir -p "$ROOT/build-windows"
  set -m
  (renice -n 19 -p "$BASHPID" >/dev/null || true; build_windows) >"$ROOT/build-windows/build.log" 2>&1 &
  WINDOWS_BUILD=$!
  set +m
  WINDOWS_BUILD_START=$SECONDS
  trap '[ -n "${WINDOWS_BUILD:-}" ] && kill -- -"$WINDOWS_BUILD" 2>/dev/null; true' EXIT
  log "the Windows build started beside the Linux stages (lowest priority; build-windows/build.log)"
}

wait_windows_build() {
  local status=0
  wait "$WINDOWS_BUILD" || status=$?
  WINDOWS_BUILD=
  log "the Windows build, beside the Linux stages: $((SECONDS - WINDOWS_BUILD_START)) s"
  cat "$ROOT/build-windows/build.log"
  return $status
}

# A Wine prefix in build-windows/wine with COM20 to COM29 on build-windows/wine-ports, for
# the Windows build's tests and benchmarks; wine_prefix_down stops its server.
wine_prefix_up() {
  export WINEPREFIX=$ROOT/build-windows/wine WINEDEBUG=-all
  export LORVANE_WINE_PORTS=$ROOT/build-windows/wine-ports
  log "a Wine prefix in build-windows/wine, COM20 to COM29 on build-windows/wine-ports"
  "$ROOT/scripts/windows/wine_prefix.sh" "$WINEPREFIX" "$LORVANE_WINE_PORTS"
}
wine_prefix_down() {
  wineserver -k >/dev/null 2>&1  # it lists its objects as it goes
}

# The Windows build's tests under Wine: its unit tests (ctest starts each under Wine), then
# lorvane-cli.exe end to end beside the Linux build in build/ (tests/windows/wine_e2e.sh).
windows_tests() {
  wine_prefix_up
  local status=0
  log "Windows unit tests under Wine"
  run_ctest build-windows || status=1
  log "lorvane-cli.exe under Wine against the Linux build and the emulated printer"
  "$ROOT/tests/windows/wine_e2e.sh" "$ROOT/build" "$ROOT/build-windows" \
    "$LORVANE_WINE_PORTS" || status=1
  wine_prefix_down
  return $status
}

cmd_windows() {
  ensure_packages "${PKG_BUILD[@]}" "${PKG_WINDOWS[@]}"
  ensure_deb_src
  build_windows
}

cmd_windows_test() {
  ensure_packages "${PKG_BUILD[@]}" "${PKG_GUI[@]}" "${PKG_WINDOWS[@]}"
  ensure_deb_src
  build_windows
  log "building the Linux command-line tool and emulated printer in build/"
  configure_and_build build -DLORVANE_GUI=ON --target lorvane-cli --target lorvane-printer-sim
  windows_tests
}

cmd_demo() {
  ensure_packages "${PKG_BUILD[@]}" "${PKG_GUI[@]}"
  log "building the command-line tool and the emulated printer in build/"
  configure_and_build build -DLORVANE_GUI=ON --target lorvane-cli --target lorvane-printer-sim
  exec "$ROOT/scripts/demo.sh" "$ROOT/build"
}

cmd_test() {
  ensure_packages "${PKG_BUILD[@]}" "${PKG_GUI[@]}" "${PKG_TEST[@]}" "${PKG_WINDOWS[@]}"
  # First, as it takes a second: a file without its licence lines fails before any build.
  log "licence lines (reuse lint)"
  local lint
  if ! lint=$(reuse lint 2>&1); then
    printf '%s\n' "$lint" >&2
    echo "scripts/add_licence_lines.sh gives new files their lines" >&2
    exit 1
  fi
  echo "every file names its copyright and licence"
  start_windows_build
  build_main
  log "tests"
  run_ctest build

  log "the Debian package: lintian, validators, the programs as installed"
  "$ROOT/tests/packaging/check_deb.sh" "$ROOT/build"

  log "tests under AddressSanitizer and UndefinedBehaviorSanitizer"
  configure_and_build build-asan -DLORVANE_GUI=OFF -DLORVANE_SANITIZE=address,undefined \
    -DCMAKE_BUILD_TYPE=Debug
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    run_ctest build-asan -L core

  log "threaded tests under ThreadSanitizer"
  configure_and_build build-tsan -DLORVANE_GUI=OFF -DLORVANE_SANITIZE=thread \
    -DCMAKE_BUILD_TYPE=Debug --target threaded-tests
  TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 run_ctest build-tsan -L threads

  if [ -f "$ROOT/fuzz/CMakeLists.txt" ]; then
    log "fuzz targets, a few seconds each over their corpus"
    CC=clang CXX=clang++ configure_and_build build-fuzz -DLORVANE_GUI=OFF -DLORVANE_TESTS=OFF \
      -DLORVANE_FUZZ=ON
    "$ROOT/fuzz/smoke.sh" "$ROOT/build-fuzz"
  fi

  log "waiting for the Windows build (mingw-w64)"
  local start=$SECONDS
  wait_windows_build
  log "the Windows build's tests under Wine"
  windows_tests
  log "the Windows stage after the Linux stages took $((SECONDS - start)) s"
  log "all tests passed"
}

cmd_gui() {
  ensure_packages "${PKG_BUILD[@]}" "${PKG_GUI[@]}"
  build_main
  exec "$ROOT/build/src/app/lorvane" "$@"
}

cmd_bench() {
  ensure_packages "${PKG_BUILD[@]}" "${PKG_GUI[@]}" "${PKG_TEST[@]}" "${PKG_BENCH[@]}" \
    "${PKG_WINDOWS[@]}"
  log "building build-bench/"
  # The window too: two benchmarks run it (the panel's moves, pictures dropped on it).
  configure_and_build build-bench -DLORVANE_GUI=ON -DLORVANE_TESTS=OFF -DLORVANE_BENCH=ON \
    -DCMAKE_BUILD_TYPE=Release
  ensure_deb_src
  build_windows
  export LORVANE_WINDOWS_BUILD=$ROOT/build-windows
  wine_prefix_up
  local status=0
  "$ROOT/bench/run_all.sh" "$ROOT/build-bench" || status=$?
  wine_prefix_down
  return $status
}

case "${1:-}" in
  demo) shift; cmd_demo "$@" ;;
  test) shift; cmd_test "$@" ;;
  gui) shift; cmd_gui "$@" ;;
  bench) shift; cmd_bench "$@" ;;
  windows) shift; cmd_windows "$@" ;;
  windows-test) shift; cmd_windows_test "$@" ;;
  *)
    # The comment at the top, without the shebang and the licence lines.
    awk 'NR == 1 || /^# SPDX-/ { next } !/^#/ { exit } { sub(/^# ?/, ""); print }' "$0"
    exit 2
    ;;
esac
