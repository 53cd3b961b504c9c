#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 Lorvane maintainers
#
# Gives every C++ source and header, CMake file and script of the tree (tracked, or new and
# not ignored) its licence and copyright lines at the top, after a shebang: `//` lines in
# C++, `#` lines elsewhere. Files that already name their licence near the top are left
# alone, so it can run again whenever new files have come in. Everything else is covered
# by .reuse/dep5; `reuse lint` checks the whole tree.
#
#   scripts/add_licence_lines.sh           add the lines where they are missing
#   scripts/add_licence_lines.sh --check   only list the files that lack them (status 1 if any)
set -euo pipefail
cd "$(dirname "$0")/.."

check_only=0
[ "${1:-}" = --check ] && check_only=1

# REUSE-IgnoreStart
tag='SPDX-License-Identifier:'
licence="$tag MIT"
copyright='SPDX-FileCopyrightText: 2026 Lorvane maintainers'
# REUSE-IgnoreEnd

# The comment leader of a file that takes the lines, or nothing.
leader_of() {
  case "$1" in
    *.cpp | *.h | *.h.in | *.c | *.hpp) echo '//' ;;
    CMakeLists.txt | */CMakeLists.txt | *.cmake | *.sh | *.py | resources/bash-completion/*)
      echo '#' ;;
    *) if [ "$(head -c 2 "$1" | LC_ALL=C grep -ca '^#!')" != 0 ]; then echo '#'; fi ;;
  esac
}

lacking=0
while IFS= read -r -d '' file; do
  [ -f "$file" ] && [ ! -L "$file" ] || continue
  leader=$(leader_of "$file")
  [ -n "$leader" ] || continue
  # grep -c reads to the end: no early exit that pipefail would count against head.
  [ "$(head -n 5 "$file" | grep -cF "$tag")" = 0 ] || continue
  lacking=1
  if [ "$check_only" = 1 ]; then
    echo "$file"
    continue
  fi
  # After a shebang, and after a Python coding line that must stay within the first two.
  keep=0
  first=$(head -n 1 "$file")
  [[ $first == '#!'* ]] && keep=1
  if [ "$keep" = 1 ] && [ "$(sed -n 2p "$file" | grep -c '^#.*coding[:=]')" != 0 ]; then
    keep=2
  fi
  {
    head -n "$keep" "$file"
    printf '%s %s\n%s %s\n' "$leader" "$licence" "$leader" "$copyright"
    tail -n +"$((keep + 1))" "$file"
  } >"$file.licence-lines"
  chmod --reference="$file" "$file.licence-lines"
  mv "$file.licence-lines" "$file"
done < <(git ls-files -z --cached --others --exclude-standard)

if [ "$check_only" = 1 ]; then exit "$lacking"; fi
