#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 Lorvane maintainers
# A few seconds of each fuzz target over its seed corpus (the regression inputs included).
# New inputs go to a scratch folder, never into the committed corpus. Then each input under
# large/TARGET runs once through its target: pictures above a megapixel, which cost as much
# as hundreds of small inputs a run, so they are checked every time but not mutated.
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
  if [ -d "$here/large/$target" ]; then
    if ! "$build/fuzz/$target" -timeout=20 -rss_limit_mb=2048 "$here/large/$target"/* \
        >"$scratch/$target.large.log" 2>&1; then
      tail -n 40 "$scratch/$target.large.log" >&2
      echo "$target failed on a large input" >&2
      exit 1
    fi
    echo "large inputs run once: $(grep -c '^Executed ' "$scratch/$target.large.log")"
  fi
done
echo "fuzz smoke: every target ran clean"
