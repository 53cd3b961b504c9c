#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 Lorvane maintainers
# A Wine prefix for the Windows tests, made without a display or a question:
#
#   scripts/windows/wine_prefix.sh PREFIX PORTS_DIR
#
# COM20 to COM29 are registered with Wine as PORTS_DIR/com20 ... com29 (the Wine\Ports key),
# so Wine lists them in HARDWARE\DEVICEMAP\SERIALCOMM and links dosdevices/comN to them; a test
# points PORTS_DIR/comN at an emulated printer's pseudo-terminal (lorvane-printer-sim --link).
# Afterwards a wineserver keeps running for the prefix (every Wine start is then quick);
# `WINEPREFIX=PREFIX wineserver -k` ends it.
set -euo pipefail
prefix=$(realpath -m "$1")  # Wine takes only an absolute prefix
ports=$(realpath -m "$2")
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
mkdir -p "$ports"
if [ ! -f "$prefix/.lorvane-ports" ]; then
  rm -rf "$prefix"
  wineboot --init >/dev/null 2>&1
  for n in $(seq 20 29); do
    wine reg add 'HKLM\Software\Wine\Ports' /v "COM$n" /d "$ports/com$n" /f >/dev/null 2>&1
  done
  wineserver -w
  touch "$prefix/.lorvane-ports"
fi
# The mount manager reads the ports when the prefix starts. The server prints a list of every
# object it holds when it gets SIGHUP (as when an emulated printer's pseudo-terminal that it
# holds for a COM port closes): that list goes nowhere, not into the test log.
wineserver -p >/dev/null 2>&1
wine reg query 'HKLM\HARDWARE\DEVICEMAP\SERIALCOMM' 2>/dev/null | grep -q COM29 ||
  { echo "Wine did not take the COM ports of $prefix" >&2; exit 1; }
