#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 Lorvane maintainers
# lorvane-cli convert beside other ways to make a dithered one-bit picture of the same
# 3000 x 1864 photograph, as a JPEG and as a PNG, run in turns, several rounds:
#   ours        lorvane-cli convert IN.jpg OUT.pcx
#   im          ImageMagick: convert-im6.q16 IN.jpg -dither FloydSteinberg -monochrome OUT.pcx
#   netpbm      djpeg -pnm IN.jpg | ppmtopgm | pamditherbw -fs
#   floor       djpeg -colors 128 -bmp IN.jpg: libjpeg's decoding and two-pass quantiser alone,
#               the part of our own pipeline that libjpeg does
#   ours-png    lorvane-cli convert IN.png OUT.pcx
#   im-png      ImageMagick on IN.png, as for the JPEG
#   ours-fit    lorvane-cli convert IN.png OUT.pcx --width 576 (fitted to 80 mm paper)
#   ours-jfit   lorvane-cli convert IN.jpg OUT.pcx --width 576 (decoded reduced, then fitted)
# Prints the median wall time, the median processor time (user + system: what a busy
# machine changes least) and the peak memory (/usr/bin/time) of each, the ratios, and, with
# valgrind, the instructions of the JPEG conversion beside the floor's, with and without
# fitting, and of the PNG conversion with and without fitting (the same on any machine).
# Last, how far the JPEG decoded reduced for the paper strays from the full decode fitted to
# it, in grey levels before dithering (the imaging benchmark, on this photograph).
#   bench/compare.sh BUILD_DIR [ROUNDS]
set -euo pipefail
build=$(cd "$1" && pwd)
rounds=${2:-7}
cli=$build/src/cli/lorvane-cli
for tool in convert-im6.q16 djpeg ppmtopgm pamditherbw /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "compare.sh: $tool is missing (packages: imagemagick libjpeg-turbo-progs netpbm time)" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
in=$work/photo.jpg
png=$work/photo.png
# A photograph stand-in: ImageMagick's plasma fractal, fixed seed; a JPEG of quality 90 and
# a 24-bit PNG of the same picture.
convert-im6.q16 -seed 7 -size 3000x1864 plasma:fractal -blur 0x1 "$work/photo.ppm"
convert-im6.q16 "$work/photo.ppm" -quality 90 "$in"
convert-im6.q16 "$work/photo.ppm" -define png:color-type=2 -depth 8 "$png"

declare -A cmd=(
  [ours]="'$cli' convert '$in' '$work/ours.pcx'"
  [im]="convert-im6.q16 '$in' -dither FloydSteinberg -monochrome '$work/im.pcx'"
  [netpbm]="djpeg -pnm '$in' | ppmtopgm | pamditherbw -fs > '$work/netpbm.pbm'"
  [floor]="djpeg -colors 128 -bmp '$in' > '$work/floor.bmp'"
  [ours-png]="'$cli' convert '$png' '$work/ours-png.pcx'"
  [im-png]="convert-im6.q16 '$png' -dither FloydSteinberg -monochrome '$work/im-png.pcx'"
  [ours-fit]="'$cli' convert '$png' '$work/ours-fit.pcx' --width 576"
  [ours-jfit]="'$cli' convert '$in' '$work/ours-jfit.pcx' --width 576"
)
order=(ours im netpbm floor ours-png im-png ours-fit ours-jfit)

# run NAME: appends "microseconds kilobytes cpu-microseconds" to $work/NAME.runs
run() {
  local start end
  start=$(date +%s%N)
  /usr/bin/time -f '%M %U %S' -o "$work/$1.rss" bash -c "${cmd[$1]}"
  end=$(date +%s%N)
  echo "$(( (end - start) / 1000 )) $(awk '{ printf "%d %d", $1, ($2 + $3) * 1e6 }' "$work/$1.rss")" >> "$work/$1.runs"
}

for name in "${order[@]}"; do run "$name"; : > "$work/$name.runs"; done  # warm-up round
for ((i = 0; i < rounds; i++)); do
  for name in "${order[@]}"; do run "$name"; done
done

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
declare -A t m c
for name in "${order[@]}"; do
  t[$name]=$(cut -d' ' -f1 "$work/$name.runs" | median)
  m[$name]=$(cut -d' ' -f2 "$work/$name.runs" | sort -n | tail -1)
  c[$name]=$(cut -d' ' -f3 "$work/$name.runs" | median)
done

printf '\n3000 x 1864 photograph (JPEG %d KB, PNG %d KB), %d rounds; median wall and processor time, peak resident memory\n' \
  "$(( $(stat -c %s "$in") / 1024 ))" "$(( $(stat -c %s "$png") / 1024 ))" "$rounds"
printf '  %-9s %10s %10s %10s\n' tool "wall ms" "cpu ms" "peak MB"
for name in "${order[@]}"; do
  awk -v n="$name" -v us="${t[$name]}" -v cpu="${c[$name]}" -v kb="${m[$name]}" \
    'BEGIN { printf "  %-9s %10.1f %10.1f %10.1f\n", n, us / 1000, cpu / 1000, kb / 1024 }'
done
awk -v o="${t[ours]}" -v i="${t[im]}" -v p="${t[netpbm]}" -v f="${t[floor]}" -v mem="${m[ours]}" \
    -v op="${t[ours-png]}" -v ip="${t[im-png]}" -v of="${t[ours-fit]}" -v memp="${m[ours-png]}" \
    -v memf="${m[ours-fit]}" -v oj="${t[ours-jfit]}" -v memj="${m[ours-jfit]}" \
    -v co="${c[ours]}" -v cf="${c[floor]}" -v coj="${c[ours-jfit]}" 'BEGIN {
  printf "\n  JPEG: ours / ImageMagick       %.3f   (target <= 0.25)\n", o / i
  printf "  JPEG: ours / netpbm            %.3f\n", o / p
  printf "  JPEG: ours / djpeg floor       %.3f wall, %.3f cpu   (target <= 1.25)\n", o / f, co / cf
  printf "  JPEG: ours peak memory         %.1f MB (target <= 48 MB)\n", mem / 1024
  printf "  JPEG: fitted to 576 / full     %.3f wall, %.3f cpu   (target <= 0.35), peak %.1f MB\n", oj / o, coj / co, memj / 1024
  printf "  PNG:  ours / ImageMagick       %.3f   (target <= 0.25)\n", op / ip
  printf "  PNG:  ours peak memory         %.1f MB (target <= 48 MB)\n", memp / 1024
  printf "  PNG:  fitting to 576 adds      %+.1f %% (target <= +20 %%), peak %.1f MB\n", (of - op) * 100 / op, memf / 1024
}'

# Instructions, the measure that does not depend on the machine or its load.
if command -v valgrind >/dev/null; then
  instructions() {
    valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" "$@" 2>&1 >/dev/null |
      awk '/Collected :/ { print $4 }'
  }
  jpeg=$(instructions "$cli" convert "$in" "$work/cg-jpeg.pcx")
  floor=$(instructions djpeg -colors 128 -bmp -outfile "$work/cg-floor.bmp" "$in")
  jfit=$(instructions "$cli" convert "$in" "$work/cg-jfit.pcx" --width 576)
  plain=$(instructions "$cli" convert "$png" "$work/cg-plain.pcx")
  fitted=$(instructions "$cli" convert "$png" "$work/cg-fit.pcx" --width 576)
  awk -v j="$jpeg" -v fl="$floor" -v jf="$jfit" -v p="$plain" -v f="$fitted" 'BEGIN {
    printf "\n  callgrind: JPEG convert %.0f M instructions, djpeg floor %.0f M: %.3f (target <= 1.25)\n", j / 1e6, fl / 1e6, j / fl
    printf "  callgrind: JPEG with --width 576 %.0f M: %.3f of the full convert (target <= 0.35)\n", jf / 1e6, jf / j
    printf "  callgrind: PNG convert %.0f M instructions, with --width 576 %.0f M (%+.1f %%)\n", p / 1e6, f / 1e6, (f - p) * 100 / p
  }'
fi

printf '\n  JPEG decoded reduced for the paper, against the full decode fitted to it (grey levels):\n'
LORVANE_BENCH_JPEG=$in "$build/bench/imaging_bench" --benchmark_filter=ReducedJpegGreyDifference 2>/dev/null |
  awk '/^BM_/ { print "    " $0 }'
