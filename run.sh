#!/usr/bin/env bash
# Build, test and run Lorvane on Debian 12.
#
#   ./run.sh demo     download the sample logos to the emulated printer and print them
#   ./run.sh test     every test: unit and end-to-end, the Debian package, the sanitizer runs,
#                     the fuzz smoke run
#   ./run.sh gui      the desktop program (with --emulated-printer for a printer to talk to)
#   ./run.sh bench    the benchmarks and the side-by-side comparisons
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

cmd_demo() {
  ensure_packages "${PKG_BUILD[@]}" "${PKG_GUI[@]}"
  log "building the command-line tool and the emulated printer in build/"
  configure_and_build build -DLORVANE_GUI=ON --target lorvane-cli --target lorvane-printer-sim
  exec "$ROOT/scripts/demo.sh" "$ROOT/build"
}

cmd_test() {
  ensure_packages "${PKG_BUILD[@]}" "${PKG_GUI[@]}" "${PKG_TEST[@]}"
  # First, as it takes a second: a file without its licence lines fails before any build.
  log "licence lines (reuse lint)"
  local lint
  if ! lint=$(reuse lint 2>&1); then
    printf '%s\n' "$lint" >&2
    echo "scripts/add_licence_lines.sh gives new files their lines" >&2
    exit 1
  fi
  echo "every file names its copyright and licence"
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
  log "all tests passed"
}

cmd_gui() {
  ensure_packages "${PKG_BUILD[@]}" "${PKG_GUI[@]}"
  build_main
  exec "$ROOT/build/src/app/lorvane" "$@"
}

cmd_bench() {
  ensure_packages "${PKG_BUILD[@]}" "${PKG_GUI[@]}" "${PKG_TEST[@]}" "${PKG_BENCH[@]}"
  log "building build-bench/"
  # The window too: two benchmarks run it (the panel's moves, pictures dropped on it).
  configure_and_build build-bench -DLORVANE_GUI=ON -DLORVANE_TESTS=OFF -DLORVANE_BENCH=ON \
    -DCMAKE_BUILD_TYPE=Release
  exec "$ROOT/bench/run_all.sh" "$ROOT/build-bench"
}

case "${1:-}" in
  demo) shift; cmd_demo "$@" ;;
  test) shift; cmd_test "$@" ;;
  gui) shift; cmd_gui "$@" ;;
  bench) shift; cmd_bench "$@" ;;
  *)
    # The comment at the top, without the shebang and the licence lines.
    awk 'NR == 1 || /^# SPDX-/ { next } !/^#/ { exit } { sub(/^# ?/, ""); print }' "$0"
    exit 2
    ;;
esac
