#!/usr/bin/env bash
# The main job: convert and pack the sample images and print the listing.
# (Becomes a real download to the emulated printer once the protocol is in.)
set -euo pipefail
build=$1
root=$(cd "$(dirname "$0")/.." && pwd)
exec "$build/src/cli/lorvane-cli" pack -o "$build/demo-image.bin" "$root"/samples/*
