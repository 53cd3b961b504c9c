#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 Lorvane maintainers
# The main job: start the emulated printer, store the sample logos in it with lorvane-cli
# download, print them, and name the PNG files of the printed logos. Then the preview of the
# transparent PNG sample, checked against the logo the printer printed of it. Nothing is
# left running.
#
#   scripts/demo.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
cli=$build/src/cli/lorvane-cli
sim=$build/src/sim/lorvane-printer-sim
prints=$build/demo-prints

work=$(mktemp -d "${TMPDIR:-/tmp}/lorvane-demo.XXXXXX")
sim_pid=
cleanup() {
  if [ -n "$sim_pid" ]; then
    kill "$sim_pid" 2>/dev/null || true
    wait "$sim_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# The demo keeps to its own settings file, so the user's stored settings play no part.
export XDG_CONFIG_HOME=$work/config
mkdir -p "$prints"
rm -f "$prints"/print-*.png "$prints"/preview-*.png

samples=("$root"/samples/*)
"$sim" --out "$prints" --idle-exit 30 >"$work/sim.out" 2>"$work/sim.log" &
sim_pid=$!

# The device path is the emulator's first line of output.
for _ in $(seq 100); do
  [ -s "$work/sim.out" ] && break
  kill -0 "$sim_pid" 2>/dev/null || break
  sleep 0.05
done
device=$(head -n 1 "$work/sim.out")
if [ -z "$device" ]; then
  echo "demo: the emulated printer did not start" >&2
  cat "$work/sim.log" >&2
  exit 1
fi

printf '\n=== lorvane-cli download --device %s samples/* --print\n' "$device"
status=0
"$cli" download --device "$device" "${samples[@]}" --print || status=$?

# The emulator renders after the print request has arrived; give it a moment to finish.
if [ "$status" -eq 0 ]; then
  for _ in $(seq 200); do
    [ "$(($(wc -l <"$work/sim.out") - 1))" -ge "${#samples[@]}" ] && break
    sleep 0.05
  done
fi
kill -TERM "$sim_pid" 2>/dev/null || true
sim_status=0
wait "$sim_pid" || sim_status=$?
sim_pid=

printf '\n=== The emulated printer\n'
cat "$work/sim.log"
printf '\n=== Printed logos\n'
tail -n +2 "$work/sim.out"

if [ "$status" -ne 0 ] || [ "$sim_status" -ne 0 ]; then
  echo "demo: the download did not complete (lorvane-cli $status, emulator $sim_status)" >&2
  exit 1
fi

# The first print round prints logo i as print-(i+1)-logo-i.png, in the order of samples/*.
sample=$root/samples/mark-alpha.png
for i in "${!samples[@]}"; do
  [ "${samples[$i]}" = "$sample" ] && printed=$prints/$(printf 'print-%03d-logo-%02d.png' $((i + 1)) "$i")
done
preview=$prints/preview-mark-alpha.png
printf '\n=== lorvane-cli preview samples/mark-alpha.png (a PNG with transparency)\n'
"$cli" preview "$sample" "$preview"
if ! cmp -s "$preview" "$printed"; then
  echo "demo: the preview $preview differs from the printed $printed" >&2
  exit 1
fi
echo "$preview is byte for byte the printed $(basename "$printed")"
