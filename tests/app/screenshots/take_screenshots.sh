#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 Lorvane maintainers
# The README's pictures: the main window after a download to the emulated printer, and the
# same with the Logos panel open from the start, in English and in Japanese, taken under
# Xvfb (a screen of a common laptop's size) into docs/.
#
#   tests/app/screenshots/take_screenshots.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/../../.." && pwd)
tool=$build/tests/app/lorvane-gui-screenshots
mkdir -p "$root/docs"
for lang in en ja; do
  xvfb-run -a -s "-screen 0 1366x768x24" \
    env QT_QPA_PLATFORM=xcb LANG=C.UTF-8 "$tool" "$root/docs/lorvane-$lang.png" "$lang"
  xvfb-run -a -s "-screen 0 1366x768x24" \
    env QT_QPA_PLATFORM=xcb LANG=C.UTF-8 "$tool" "$root/docs/lorvane-logos-$lang.png" "$lang" logos
done
