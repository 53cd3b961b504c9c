#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 Lorvane maintainers
# Checks each program's manual page against the program itself, so that a new command or
# option shows up here until the page documents it:
#  - the page renders without a warning;
#  - every "Usage:" line of the program's --help (and of each command's --help), with the
#    indented lines that continue it, stands as a line of the page's SYNOPSIS, and the SYNOPSIS names no command the program lacks;
#  - every option that a --help text names appears in the page, and every option the page
#    names is either in a --help text or taken by the program on its own (--version, -h).
# Examples in a page that run another program are left to that program's page.
#
#   tests/packaging/check_manual_pages.sh MAN_DIR PROGRAM...
set -euo pipefail
export LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen

if [ $# -lt 2 ]; then
  echo "usage: $0 MAN_DIR PROGRAM..." >&2
  exit 2
fi
man_dir=$1
shift
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# The page as plain text, one paragraph a line as far as possible.
render() {
  groff -man -Tascii -P-cbou -rLL=2000n "$1"
}

# Lines of a rendered section, indentation removed.
section() {
  awk -v want="$2" '/^[A-Z]/ { inside = ($0 == want); next } inside && NF { sub(/^ +/, ""); print }' \
    <<<"$1"
}

# Option words (-o, --model) in the text on standard input, one a line, sorted.
options_in() {
  grep -oE -- '(^|[^[:alnum:]_-])--?[[:alpha:]][[:alnum:]-]*' | sed -E 's/^[^-]*//' | sort -u
}

# The help of the program and, when it lists commands, of each command.
help_texts() {
  local program=$1 command
  "$program" --help
  for command in $(commands_in_help "$program"); do
    "$program" "$command" --help
  done
}

commands_in_help() {
  "$1" --help | awk '/^Commands:/ { inside = 1; next } /^$/ { inside = 0 }
                     inside && /^  [a-z]/ { print $1 }' | sort -u
}

# Each "Usage:" line of the help texts, with the indented lines that continue it.
usage_lines() {
  awk '/^Usage: / { if (u != "") print u; u = substr($0, 8); next }
       u != "" && /^ +[^ ]/ { u = u " " $0; next }
       { if (u != "") print u; u = "" }
       END { if (u != "") print u }'
}

squeeze() { tr -s ' \t' '  ' | sed -E 's/^ //; s/ $//'; }

check_page() {
  local program=$1 name page text
  name=$(basename "$program")
  page=$man_dir/$name.1
  if [ ! -f "$page" ]; then
    fail "$name has no manual page $page"
    return
  fi

  local warnings
  warnings=$(groff -man -ww -z "$page" 2>&1 >/dev/null || true)
  warnings+=$'\n'$(man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null || true)
  [ -z "${warnings//$'\n'/}" ] || fail "$page renders with warnings:"$'\n'"$warnings"

  text=$(render "$page")
  local synopsis helps
  synopsis=$(section "$text" SYNOPSIS | squeeze)
  helps=$(help_texts "$program")

  local usage
  while IFS= read -r usage; do
    grep -qxF -- "$usage" <<<"$synopsis" ||
      fail "$page: the SYNOPSIS lacks the usage line \"$usage\" of $name --help"
  done < <(usage_lines <<<"$helps" | squeeze)

  local in_help in_page
  in_help=$(commands_in_help "$program")
  in_page=$(awk -v n="$name" '$1 == n && $2 ~ /^[a-z][a-z0-9-]*$/ { print $2 }' <<<"$synopsis" |
    sort -u)
  while IFS= read -r c; do
    [ -n "$c" ] && fail "$page documents no command \"$c\", which $name --help lists"
  done < <(comm -23 <(echo "$in_help") <(echo "$in_page"))
  while IFS= read -r c; do
    [ -n "$c" ] && fail "$page documents a command \"$c\" that $name --help does not list"
  done < <(comm -13 <(echo "$in_help") <(echo "$in_page"))

  local help_options page_options
  help_options=$(options_in <<<"$helps")
  # Example lines that run some other program are that program's business.
  page_options=$(awk -v n="$name" '
      /^[A-Z]/ { examples = ($0 == "EXAMPLES") }
      examples && NF { i = 1; while ($i ~ /^[A-Z_]+=/) i++; if ($i != n) next }
      { print }' <<<"$text" | options_in)
  local option
  for option in $(comm -23 <(echo "$help_options") <(echo "$page_options")); do
    fail "$page does not document $option, which $name --help names"
  done
  for option in $(comm -13 <(echo "$help_options") <(echo "$page_options")); do
    # An option that --help leaves out must still be one the program takes.
    timeout 20 "$program" "$option" </dev/null >/dev/null 2>&1 ||
      fail "$page documents $option, which $name neither names in --help nor takes"
  done
}

for program in "$@"; do
  check_page "$program"
done
if [ "$failures" -gt 0 ]; then
  echo "$failures problem(s) in the manual pages" >&2
  exit 1
fi
echo "manual pages agree with the programs: $*"
