#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 Lorvane maintainers
# Every benchmark, against a Release build: bench/run_all.sh BUILD_DIR
# (with LORVANE_WINDOWS_BUILD, WINEPREFIX and LORVANE_WINE_PORTS set, as ./run.sh bench does,
# also lorvane-cli.exe under Wine beside it)
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)

printf '\n=== image conversion: ConvertToLogo, JPEG and PNG decoding, fitting, on 3000 x 1864 pictures\n'
"$build/bench/imaging_bench"

printf '\n=== lorvane-cli convert (JPEG and PNG, each as it is and fitted to 576 dots) beside ImageMagick, netpbm and the libjpeg floor\n'
"$here/compare.sh" "$build"

printf '\n=== sixty 3000 x 1864 photographs: pack when they fill the area; the load fitted to 384 dots\n'
"$build/bench/load_bench"

if [ -x "$build/bench/window_load_bench" ]; then
  printf '\n=== the window loading sixty 3000 x 1864 photographs dropped on it (Fit on, 384 dots)\n'
  QT_QPA_PLATFORM=offscreen "$build/bench/window_load_bench"
fi

printf '\n=== download of the full image to the emulated printer (the throttled run takes ~7 min)\n'
"$build/bench/download_bench"

printf '\n=== the same 200 KB of logos to 8 printers at once beside 1, all at 115200 bit/s (~45 s)\n'
"$build/bench/fleet_bench"

printf '\n=== the Logos panel with 60 logos: a move, a removal and its undo, a paper width step\n'
QT_QPA_PLATFORM=offscreen "$build/bench/panel_bench"

if [ -n "${LORVANE_WINDOWS_BUILD:-}" ]; then
  printf '\n=== lorvane-cli.exe under Wine beside the Linux build: convert, and a download at 115200 bit/s\n'
  "$here/windows_bench.sh" "$build" "$LORVANE_WINDOWS_BUILD"
fi
