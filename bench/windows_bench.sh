#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 Lorvane maintainers
# lorvane-cli.exe under Wine beside the Linux build of the same sources, in the same run:
#   convert    the 3000 x 1864 photograph (the stand-in of compare.sh) to its logo, several
#              rounds in turns; the median wall time of each and their ratio, with Wine's own
#              start (lorvane-cli.exe --version) shown apart; the two logos must be equal
#   download   about 240 KB of logos through a Wine COM port into the emulated printer reading
#              at 115200 bit/s (--throttle), from "Download Start" to the printer's "checksum
#              matched", against the line time (10 bits a byte); the Linux build the same way
#
#   bench/windows_bench.sh LINUX_BUILD WINDOWS_BUILD [ROUNDS]
#
# WINEPREFIX names a prefix made by scripts/windows/wine_prefix.sh PREFIX PORTS_DIR, and
# PORTS_DIR is given as LORVANE_WINE_PORTS (COM25 is used).
set -euo pipefail
linux=$(cd "$1" && pwd)
windows=$(cd "$2" && pwd)
rounds=${3:-5}
cli=$linux/src/cli/lorvane-cli
sim=$linux/src/sim/lorvane-printer-sim
exe=$windows/src/cli/lorvane-cli.exe
: "${WINEPREFIX:?set WINEPREFIX (scripts/windows/wine_prefix.sh)}"
: "${LORVANE_WINE_PORTS:?set LORVANE_WINE_PORTS to the ports folder of that prefix}"
export WINEDEBUG=-all
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

convert-im6.q16 -seed 7 -size 3000x1864 plasma:fractal -blur 0x1 "$work/photo.ppm"
convert-im6.q16 "$work/photo.ppm" -quality 90 "$work/photo.jpg"

python3 - "$cli" "$exe" "$work" "$rounds" <<'EOF'
import statistics, subprocess, sys, time
cli, exe, work, rounds = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
def timed(cmd):
    start = time.monotonic()
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return time.monotonic() - start
linux, wine, start = [], [], []
for _ in range(rounds):
    linux.append(timed([cli, "convert", f"{work}/photo.jpg", f"{work}/linux.pcx"]))
    wine.append(timed(["wine", exe, "convert", f"{work}/photo.jpg", f"{work}/windows.pcx"]))
    start.append(timed(["wine", exe, "--version"]))
same = open(f"{work}/linux.pcx", "rb").read() == open(f"{work}/windows.pcx", "rb").read()
l, w, s = (statistics.median(x) for x in (linux, wine, start))
print(f"convert 3000 x 1864 JPEG, median of {rounds}:")
print(f"  Linux                  {l:6.3f} s")
print(f"  Windows under Wine     {w:6.3f} s   ({w / l:.2f} x Linux)")
print(f"  Wine's start alone     {s:6.3f} s   (without it: {(w - s) / l:.2f} x Linux)")
print(f"  the two logos are {'equal' if same else 'DIFFERENT'}")
if not same:
    sys.exit(1)
EOF

"$(dirname "$0")/../scripts/windows/noise_bitmaps.py" "$work" 8 5

python3 - "$cli" "$exe" "$sim" "$work" "$LORVANE_WINE_PORTS/com25" <<'EOF'
import glob, os, re, subprocess, sys, threading, time
cli, exe, sim, work, link = sys.argv[1:6]
pictures = sorted(glob.glob(f"{work}/busy-*.bmp"))

def run(program, port, env):
    printer = subprocess.Popen([sim, "--out", f"{work}/prints", "--link", link, "--throttle",
                                "115200", "--idle-exit", "30"],
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    printer.stdout.readline()  # the device: it is ready
    matched = {}
    def watch():
        for line in printer.stderr:
            if "checksum matched" in line and "t" not in matched:
                matched["t"] = time.monotonic()
    watcher = threading.Thread(target=watch)
    watcher.start()
    job = subprocess.Popen(program + ["download", port] + pictures, stdout=subprocess.PIPE,
                           stderr=subprocess.DEVNULL, text=True, env=env)
    started, total = None, None
    for line in job.stdout:
        if "Download Start" in line and started is None:
            started = time.monotonic()
        m = re.match(r"Total : (\d+) Bytes", line)
        if m:
            total = int(m.group(1))
    job.wait()
    for _ in range(300):
        if "t" in matched:
            break
        time.sleep(0.1)
    printer.send_signal(2)
    printer.wait()
    watcher.join()
    if job.returncode != 0 or started is None or "t" not in matched:
        sys.exit(f"the download failed (exit {job.returncode})")
    blocks = (total + 4095) // 4096 * 4096  # the image is sent in whole blocks
    return matched["t"] - started, blocks * 10 / 115200, blocks

env = dict(os.environ)
w, line_time, size = run(["wine", exe], "COM25", env)
env["LORVANE_SERIALCOMM"] = f"COM25={link}"
l, _, _ = run([cli], "COM25", env)
print(f"download of {size} bytes at 115200 bit/s (line time {line_time:.2f} s):")
print(f"  Windows under Wine     {w:6.2f} s   ({w / line_time:.3f} x the line time)")
print(f"  Linux                  {l:6.2f} s   ({l / line_time:.3f} x the line time)")
EOF
