#!/usr/bin/env bash
# lorvane-cli convert beside other ways to make a dithered one-bit picture of the same
# 3000 x 1864 JPEG, run in turns, several rounds:
#   ours     lorvane-cli convert IN OUT.pcx
#   im       ImageMagick: convert-im6.q16 IN -dither FloydSteinberg -monochrome OUT.pcx
#   netpbm   djpeg -pnm IN | ppmtopgm | pamditherbw -fs
#   floor    djpeg -colors 128 -bmp IN: libjpeg's decoding and two-pass quantiser alone,
#            the part of our own pipeline that libjpeg does
# Prints the median wall time and peak memory (/usr/bin/time) of each, and the ratios.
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
# A photograph stand-in: ImageMagick's plasma fractal, fixed seed, quality 90.
convert-im6.q16 -seed 7 -size 3000x1864 plasma:fractal -blur 0x1 -quality 90 "$in"

declare -A cmd=(
  [ours]="'$cli' convert '$in' '$work/ours.pcx'"
  [im]="convert-im6.q16 '$in' -dither FloydSteinberg -monochrome '$work/im.pcx'"
  [netpbm]="djpeg -pnm '$in' | ppmtopgm | pamditherbw -fs > '$work/netpbm.pbm'"
  [floor]="djpeg -colors 128 -bmp '$in' > '$work/floor.bmp'"
)
order=(ours im netpbm floor)

# run NAME: appends "seconds kilobytes" to $work/NAME.runs
run() {
  local start end
  start=$(date +%s%N)
  /usr/bin/time -f '%M' -o "$work/$1.rss" bash -c "${cmd[$1]}"
  end=$(date +%s%N)
  echo "$(( (end - start) / 1000 )) $(cat "$work/$1.rss")" >> "$work/$1.runs"
}

for name in "${order[@]}"; do run "$name"; : > "$work/$name.runs"; done  # warm-up round
for ((i = 0; i < rounds; i++)); do
  for name in "${order[@]}"; do run "$name"; done
done

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
declare -A t m
for name in "${order[@]}"; do
  t[$name]=$(cut -d' ' -f1 "$work/$name.runs" | median)
  m[$name]=$(cut -d' ' -f2 "$work/$name.runs" | sort -n | tail -1)
done

printf '\n3000 x 1864 JPEG, %d rounds; median wall time and peak resident memory\n' "$rounds"
printf '  %-8s %10s %10s\n' tool ms "peak MB"
for name in "${order[@]}"; do
  awk -v n="$name" -v us="${t[$name]}" -v kb="${m[$name]}" 'BEGIN { printf "  %-8s %10.1f %10.1f\n", n, us / 1000, kb / 1024 }'
done
awk -v o="${t[ours]}" -v i="${t[im]}" -v p="${t[netpbm]}" -v f="${t[floor]}" -v mem="${m[ours]}" 'BEGIN {
  printf "\n  ours / ImageMagick   %.3f   (target <= 0.25)\n", o / i
  printf "  ours / netpbm        %.3f\n", o / p
  printf "  ours / djpeg floor   %.3f   (target <= 1.5)\n", o / f
  printf "  ours peak memory     %.1f MB (target < 48 MB)\n", mem / 1024
}'
