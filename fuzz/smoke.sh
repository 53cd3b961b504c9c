#!/usr/bin/env bash
# A few seconds of each fuzz target over its seed corpus (the regression inputs included).
# New inputs go to a scratch folder, never into the committed corpus.
#   fuzz/smoke.sh BUILD_DIR [SECONDS]
set -euo pipefail
build=$1
seconds=${2:-5}
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for target in fuzz_bmp_logo fuzz_jpeg_decoder fuzz_png_decoder fuzz_pcx_load; do
  mkdir -p "$scratch/$target"
  echo "--- $target"
  if ! "$build/fuzz/$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$scratch/" "$scratch/$target" "$here/corpus/$target" \
      >"$scratch/$target.log" 2>&1; then
    tail -n 40 "$scratch/$target.log" >&2
    echo "$target failed" >&2
    exit 1
  fi
  grep -E '^(INFO: seed corpus|stat::number_of_executed_units)' "$scratch/$target.log" || true
done
echo "fuzz smoke: every target ran clean"
