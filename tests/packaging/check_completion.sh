#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 Lorvane maintainers
# Checks the bash completion of lorvane-cli: sources it in a fresh bash with
# bash-completion, calls its function as bash would at each kind of place on a command
# line, and compares what it offers with what belongs there.
#
#   tests/packaging/check_completion.sh COMPLETION_FILE LORVANE_CLI
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: $0 COMPLETION_FILE LORVANE_CLI" >&2
  exit 2
fi
completion=$(realpath "$1")
cli=$(realpath "$2")
bash_completion=/usr/share/bash-completion/bash_completion
[ -f "$bash_completion" ] || { echo "FAIL: $bash_completion is missing (bash-completion)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/lorvane-completion.XXXXXX")
trap 'rm -rf "$work"' EXIT
# `lorvane-cli ports` saves the numbers of the devices it sees: not in the user's folder.
export XDG_CONFIG_HOME=$work/config
export LORVANE_SERIALCOMM="COM7=/dev/null;COM42=$work/printer"
PATH=$(dirname "$cli"):$PATH
export PATH
mkdir -p "$work/files/sub"
cd "$work/files"
touch mark.PCX scan.Bmp logo.bmp photo.JPG photo2.jpeg picture.png notes.txt out.pcx image.bin

failures=0

# offers WORD...: what the completion offers for the last WORD (the one being typed) after
# the others, sorted, on one line. A word "=" joins its neighbours, as bash splits them.
offers() {
  local line='' word
  for word in "$@"; do
    if [ "$word" = "=" ] || [[ $line == *= ]]; then line+=$word; else line+=${line:+ }$word; fi
  done
  bash --norc --noprofile -c '
    source "$1" && source "$2" || exit 1
    COMP_LINE=$3
    COMP_POINT=${#COMP_LINE}
    shift 3
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    _lorvane_cli lorvane-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf "%s\n" "${COMPREPLY[@]}"' _ "$bash_completion" "$completion" "$line" "$@" |
    sorted_words
}

# The words on standard input, sorted, on one line.
sorted_words() {
  tr ' ' '\n' | sed '/^$/d' | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//'
}

expect() {
  local want got
  want=$(sorted_words <<<"$1")
  shift
  got=$(offers "$@")
  if [ "$got" != "$want" ]; then
    echo "FAIL: '$*': offered '$got', expected '$want'" >&2
    failures=$((failures + 1))
  fi
}

images="logo.bmp mark.PCX out.pcx photo.JPG photo2.jpeg picture.png scan.Bmp sub"

# The commands, as the program's help lists them, and the two options of its own.
commands=$("$cli" --help | awk '/^Commands:/ { c = 1; next } /^$/ { c = 0 } c && /^  [a-z]/ { print $1 }' |
  sorted_words)
for c in convert preview pack download test-print ports; do
  [[ " $commands " == *" $c "* ]] || { echo "FAIL: lorvane-cli --help lists no $c" >&2; exit 1; }
done
expect "$commands" lorvane-cli ''
expect "test-print" lorvane-cli te
expect "--help --version" lorvane-cli -

# Ports: the COMn names of `lorvane-cli ports` (here the two of LORVANE_SERIALCOMM, and any
# serial port the machine has), and --device among the options.
ports=$("$cli" ports | awk '{ print $1 }' | sorted_words)
[[ " $ports " == *" COM7 "* && " $ports " == *" COM42 "* ]] ||
  { echo "FAIL: lorvane-cli ports does not list COM7 and COM42: '$ports'" >&2; exit 1; }
expect "$ports" lorvane-cli download ''
expect "$ports" lorvane-cli test-print ''
expect "COM42" lorvane-cli test-print COM4
# More ports after the first, once their name is begun, and files still where files go.
expect "$ports" lorvane-cli download COM7 C
expect "$ports" lorvane-cli test-print COM7 --device /dev/null C
expect "COM42" lorvane-cli download --device /dev/null COM7 COM4
expect "$images" lorvane-cli download COM7 COM42 ''
expect "" lorvane-cli download COM7 logo.bmp C
expect "--device --help --model --no-print --print --stall-limit --width" lorvane-cli download -
expect "--model" lorvane-cli download COM7 --m
expect "other qn-t350" lorvane-cli download COM7 --model ''
expect "qn-t350" lorvane-cli download COM7 x.bmp --model q

# Images by their endings in any letter case, and folders; other files where any file goes.
expect "$images" lorvane-cli download COM7 ''
expect "$images" lorvane-cli download COM7 --model other logo.bmp ''
expect "$images" lorvane-cli download --device /dev/null ''
expect "$images" lorvane-cli download --device = /dev/null ''
expect "image.bin $images notes.txt" lorvane-cli download --device ''
expect "photo.JPG photo2.jpeg" lorvane-cli download COM7 ph
expect "$images" lorvane-cli convert ''
expect "mark.PCX out.pcx sub" lorvane-cli convert logo.bmp ''
expect "" lorvane-cli convert logo.bmp out.pcx ''
expect "$images" lorvane-cli preview ''
expect "picture.png sub" lorvane-cli preview logo.bmp ''
expect "$images" lorvane-cli convert --width 576 ''
expect "" lorvane-cli convert logo.bmp --width ''
expect "$images" lorvane-cli pack ''
expect "$images" lorvane-cli pack -o image.bin ''
expect "image.bin $images notes.txt" lorvane-cli pack -o ''
expect "-o --help --width" lorvane-cli pack -
expect "" lorvane-cli test-print COM7 ''
expect "--help" lorvane-cli ports -

if [ "$failures" -gt 0 ]; then
  echo "$failures completion(s) wrong" >&2
  exit 1
fi
echo "bash completion of lorvane-cli offers what belongs at each place"
