#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 Lorvane maintainers
# lorvane-cli.exe end to end under Wine, judged against the Linux build of the same sources:
#
#   tests/windows/wine_e2e.sh LINUX_BUILD WINDOWS_BUILD PORTS_DIR
#
# WINEPREFIX names a prefix made by scripts/windows/wine_prefix.sh with PORTS_DIR, so that
# Wine's COM20 to COM29 are the links PORTS_DIR/com20 ... com29. Each case starts the Linux
# emulated printer with --link on one of them, runs the Windows program through that COM
# port and the Linux program through LORVANE_SERIALCOMM on the same link, and compares.
#
# Timing is Wine's, not Windows': a write's time-out and the stall limit are judged on Linux
# (the posix tests); here only what ends a run and what the log says about it are compared.
# Where the two logs can only differ (the device's path, the system's error code in <CE-n>,
# how many bytes went out before a line was lost), those parts are masked before comparing.
set -uo pipefail
linux=$(cd "$1" && pwd)
windows=$(cd "$2" && pwd)
ports=$(cd "$3" && pwd)
root=$(cd "$(dirname "$0")/../.." && pwd)
cli=$linux/src/cli/lorvane-cli
sim=$linux/src/sim/lorvane-printer-sim
exe=$windows/src/cli/lorvane-cli.exe
export WINEDEBUG=-all
: "${WINEPREFIX:?set WINEPREFIX to the prefix of scripts/windows/wine_prefix.sh}"

work=$(mktemp -d "${TMPDIR:-/tmp}/lorvane-wine-e2e.XXXXXX")
sim_pid=
passed=0
failed=0
cleanup() {
  stop_printer
  rm -rf "$work"
}
trap cleanup EXIT
# Both programs keep to settings of their own: the Linux one to a folder of this run, the
# Windows one to the prefix's registry.
export XDG_CONFIG_HOME=$work/config

pass() {
  passed=$((passed + 1))
  echo "ok: $1"
}
fail() {
  failed=$((failed + 1))
  echo "FAILED: $1"
  shift
  for f in "$@"; do
    echo "--- $f"
    head -c 3000 "$f"
  done
}

# start_printer LINK [emulator options...]: the emulated printer, linked at LINK once it runs.
start_printer() {
  local link=$1
  shift
  : >"$work/sim.out"
  "$sim" --out "$work/prints" --link "$link" --idle-exit 20 "$@" >"$work/sim.out" \
    2>"$work/sim.err" &
  sim_pid=$!
  for _ in $(seq 300); do
    [ -s "$work/sim.out" ] && return 0
    sleep 0.1
  done
  echo "the emulated printer did not start" >&2
  cat "$work/sim.err" >&2
  exit 1
}
stop_printer() {
  if [ -n "$sim_pid" ]; then
    kill -INT "$sim_pid" 2>/dev/null
    wait "$sim_pid" 2>/dev/null
    sim_pid=
  fi
}

# run_both NAME ARGS...: both programs with the same arguments; NAME.{lin,win}.{out,err,rc}.
run_linux() {
  local name=$1
  shift
  "$cli" "$@" >"$work/$name.lin.out" 2>"$work/$name.lin.err" </dev/null
  echo $? >"$work/$name.lin.rc"
}
run_windows() {
  local name=$1
  shift
  wine "$exe" "$@" >"$work/$name.win.out" 2>"$work/$name.win.err" </dev/null
  echo $? >"$work/$name.win.rc"
}

# same NAME WHAT [MASK_SED]: both runs gave the same exit status, standard output and
# standard error (each through MASK_SED, a GNU sed -z -E script, when given).
same() {
  local name=$1 what=$2 mask=${3:-}
  local k
  for k in out err; do
    for side in lin win; do
      if [ -n "$mask" ]; then
        sed -z -E "$mask" "$work/$name.$side.$k" >"$work/$name.$side.$k.masked"
      else
        cp "$work/$name.$side.$k" "$work/$name.$side.$k.masked"
      fi
    done
  done
  if cmp -s "$work/$name.lin.rc" "$work/$name.win.rc" &&
    cmp -s "$work/$name.lin.out.masked" "$work/$name.win.out.masked" &&
    cmp -s "$work/$name.lin.err.masked" "$work/$name.win.err.masked"; then
    pass "$what (exit $(cat "$work/$name.win.rc"))"
  else
    diff "$work/$name.lin.out.masked" "$work/$name.win.out.masked" >"$work/$name.diff.out"
    diff "$work/$name.lin.err.masked" "$work/$name.win.err.masked" >"$work/$name.diff.err"
    echo "exit $(cat "$work/$name.lin.rc") on Linux, $(cat "$work/$name.win.rc") on Windows" \
      >"$work/$name.rc.diff"
    fail "$what" "$work/$name.rc.diff" "$work/$name.diff.out" "$work/$name.diff.err"
  fi
}

# ---- pictures: the samples and a few busy ones larger than a pseudo-terminal holds ----
mkdir -p "$work/pictures" "$work/config"
cp "$root"/samples/* "$work/pictures/"
"$root/scripts/windows/noise_bitmaps.py" "$work/pictures" 3 19
samples=("$work"/pictures/mark-*)
busy=("$work"/pictures/busy-*)

# ---- conversions: byte for byte the Linux build's ----
for picture in "${samples[@]}" "${busy[@]}"; do
  name=$(basename "$picture")
  for width in "" 200; do
    options=()
    [ -n "$width" ] && options=(--width "$width")
    "$cli" convert "$picture" "$work/$name$width.lin.pcx" "${options[@]}" >/dev/null 2>&1
    wine "$exe" convert "$picture" "$work/$name$width.win.pcx" "${options[@]}" >/dev/null 2>&1
    "$cli" preview "$picture" "$work/$name$width.lin.png" "${options[@]}" >/dev/null 2>&1
    wine "$exe" preview "$picture" "$work/$name$width.win.png" "${options[@]}" >/dev/null 2>&1
    if cmp -s "$work/$name$width.lin.pcx" "$work/$name$width.win.pcx" &&
      cmp -s "$work/$name$width.lin.png" "$work/$name$width.win.png" &&
      [ -s "$work/$name$width.win.pcx" ]; then
      pass "convert and preview $name ${width:+--width $width} give the same bytes"
    else
      fail "convert and preview $name ${width:+--width $width} differ"
    fi
  done
done

run_linux pack pack -o "$work/image.lin.bin" "${samples[@]}"
run_windows pack pack -o "$work/image.win.bin" "${samples[@]}"
same pack "pack lists the samples alike"
if cmp -s "$work/image.lin.bin" "$work/image.win.bin"; then
  pass "pack writes the same download image"
else
  fail "pack writes different download images"
fi

# ---- refusals: the same message and exit status ----
mkdir -p "$work/folder"
printf 'not a picture' >"$work/pictures/text.bmp"
head -c 5000000 /dev/zero >"$work/pictures/big.pcx"
refusals=(
  "no-command|"
  "unknown-command|frobnicate"
  "convert-one-argument|convert $work/pictures/mark-1bit.bmp"
  "convert-missing|convert $work/nothere.png $work/out.pcx"
  "convert-folder|convert $work/folder $work/out.pcx"
  "convert-not-a-picture|convert $work/pictures/text.bmp $work/out.pcx"
  "convert-too-large|convert $work/pictures/big.pcx $work/out.pcx"
  "convert-bad-width|convert $work/pictures/mark-24bit.bmp $work/out.pcx --width 0"
  "convert-onto-its-input|convert $work/pictures/mark-24bit.bmp $work/pictures/mark-24bit.bmp"
  "pack-onto-an-input|pack -o $work/pictures/mark-1bit.pcx $work/pictures/mark-1bit.pcx"
  "pack-refused-file|pack -o $work/refused.bin $work/pictures/mark-1bit.pcx $work/folder"
  "download-no-files|download COM20"
  "download-port-not-listed|download COM99 $work/pictures/mark-1bit.pcx"
  "download-port-zero|download COM0 $work/pictures/mark-1bit.pcx"
  "download-bad-model|download COM20 $work/pictures/mark-1bit.pcx --model other2"
  "download-bad-stall-limit|download COM20 $work/pictures/mark-1bit.pcx --stall-limit -1"
  "download-port-twice|download COM20 COM20 $work/pictures/mark-1bit.pcx"
  "test-print-out-of-range|test-print COM20 60"
  "test-print-port-not-listed|test-print COM98 2"
)
for row in "${refusals[@]}"; do
  name=${row%%|*}
  read -r -a args <<<"${row#*|}"
  run_linux "$name" "${args[@]}"
  run_windows "$name" "${args[@]}"
  same "$name" "refusal: $name"
done
if [ ! -e "$work/out.pcx" ] && [ ! -e "$work/refused.bin" ]; then
  pass "refused jobs left no output file"
else
  fail "a refused job left an output file"
fi

# ---- the download with a print request, through the Wine COM port ----
link=$ports/com21
start_printer "$link"
run_windows download download COM21 "${samples[@]}" --print
stop_printer
mv "$work/prints" "$work/prints.win"
grep -q "checksum matched" "$work/sim.err" && win_checksum=yes || win_checksum=no
start_printer "$link"
LORVANE_SERIALCOMM="COM21=$link" run_linux download download COM21 "${samples[@]}" --print
stop_printer
mv "$work/prints" "$work/prints.lin"
same download "download --print into the emulated printer through COM21"
if [ "$win_checksum" = yes ] && [ "$(cat "$work/download.win.rc")" = 0 ] &&
  diff -r "$work/prints.lin" "$work/prints.win" >/dev/null &&
  [ "$(ls "$work/prints.win" | wc -l)" -ge 8 ]; then
  pass "the printer matched the checksum and printed the same logos for both"
else
  fail "the Windows download did not store and print the same logos" "$work/sim.err"
fi

start_printer "$link"
run_windows test-print test-print COM21 2
LORVANE_SERIALCOMM="COM21=$link" run_linux test-print test-print COM21 2
stop_printer
same test-print "test-print through COM21"

# ---- a line lost during the transfer, and a printer that stops reading ----
# The receive thread's line about the lost device and the writer's error race each other on
# either system; the line is looked for on its own, and the rest compared without it.
lost_mask='s/\nConnection lost COM22 \([^\n]*\)\n/\n/; s/Processing\.{6}\n<CE-/Processing......<CE-/; s/<CE-[0-9]+>/<CE-n>/g; s/failed: [0-9]+ of/failed: N of/'
link=$ports/com22
start_printer "$link" --hangup-after 5000
run_windows lost download COM22 "${samples[@]}"
stop_printer
start_printer "$link" --hangup-after 5000
LORVANE_SERIALCOMM="COM22=$link" run_linux lost download COM22 "${samples[@]}"
stop_printer
same lost "a line lost during the transfer" "$lost_mask"
if grep -q "^Connection lost COM22 ($link: " "$work/lost.lin.out" &&
  grep -q '^Connection lost COM22 (\\\\.\\COM22: ' "$work/lost.win.out"; then
  pass "both say once that the line to COM22 was lost, naming the device"
else
  fail "the lost line is not reported alike" "$work/lost.lin.out" "$work/lost.win.out"
fi

start_printer "$link" --stop-reading-after 4096
run_windows stall download COM22 "${busy[@]}" --stall-limit 2
stop_printer
start_printer "$link" --stop-reading-after 4096
LORVANE_SERIALCOMM="COM22=$link" run_linux stall download COM22 "${busy[@]}" --stall-limit 2
stop_printer
same stall "a printer that stops reading, with --stall-limit 2" "$lost_mask"

# ---- Ctrl+C during a download on two ports: every port closed, the summary, exit 1 ----
: >"$work/sim.out"
"$sim" --count 2 --out "$work/prints" --link "$work/fleet" --stop-reading-after 4096 \
  --idle-exit 30 >"$work/sim.out" 2>"$work/sim.err" &
sim_pid=$!
for _ in $(seq 300); do
  [ "$(wc -l <"$work/sim.out")" -ge 2 ] && break
  sleep 0.1
done
ln -sfn "$work/fleet.1" "$ports/com23"
ln -sfn "$work/fleet.2" "$ports/com24"
wine "$exe" download COM23 COM24 "${busy[@]}" --stall-limit 0 >"$work/stop.out" 2>"$work/stop.err" &
wine_pid=$!
for _ in $(seq 300); do
  [ "$(grep -c 'Download Start' "$work/stop.out")" -ge 2 ] && break
  sleep 0.1
done
sleep 1
kill -INT "$wine_pid"
for _ in $(seq 300); do
  kill -0 "$wine_pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$wine_pid" 2>/dev/null; then
  kill -KILL "$wine_pid"
  fail "Ctrl+C did not end the download on two ports" "$work/stop.out" "$work/stop.err"
else
  wait "$wine_pid"
  rc=$?
  if [ "$rc" = 1 ] && grep -q "stopping; every port is being closed" "$work/stop.err" &&
    grep -Eq '^COM23 +stopped in transfer' "$work/stop.out" &&
    grep -Eq '^COM24 +stopped in transfer' "$work/stop.out"; then
    pass "Ctrl+C ends a download on two ports with the summary (exit 1)"
  else
    fail "Ctrl+C on two ports (exit $rc)" "$work/stop.out" "$work/stop.err"
  fi
fi
stop_printer

echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
