#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 Lorvane maintainers
# The programs as the Debian package installs them, run from ROOT (the package unpacked):
# their versions, a conversion, a download to the installed emulated printer, the window
# finding its installed Japanese translation; the installed manual pages and completion
# checked against the installed programs, and the copyright file against LICENSE.
#
#   tests/packaging/check_installed.sh ROOT BUILD_DIR
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: $0 ROOT BUILD_DIR" >&2
  exit 2
fi
root=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source_root=$(cd "$here/../.." && pwd)
bin=$root/usr/bin
share=$root/usr/share
export LC_ALL=C.UTF-8

work=$(mktemp -d "${TMPDIR:-/tmp}/lorvane-installed.XXXXXX")
started=()
cleanup() {
  local pid
  if [ -s "$work/window.pid" ]; then
    kill "$(cat "$work/window.pid")" 2>/dev/null || true
  fi
  for pid in "${started[@]}"; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
step() { printf -- '--- %s\n' "$*"; }

# The version of the package: its changelog's newest entry.
gzip -dc "$share/doc/lorvane/changelog.gz" >"$work/changelog"
version=$(dpkg-parsechangelog -l "$work/changelog" -S Version)

step "programs"
for program in lorvane-cli lorvane-printer-sim lorvane; do
  shown=$("$bin/$program" --version)
  [ "$shown" = "$program $version" ] || fail "$program --version says '$shown', not '$program $version'"
done
# The packaged (stripped, hardened) converter makes the logo the build's tested one makes.
for sample in mark-24bit.bmp mark-photo.jpg; do
  "$bin/lorvane-cli" convert "$source_root/samples/$sample" "$work/installed.pcx"
  "$build/src/cli/lorvane-cli" convert "$source_root/samples/$sample" "$work/built.pcx"
  cmp -s "$work/installed.pcx" "$work/built.pcx" ||
    fail "the installed lorvane-cli converts $sample differently"
done

# A download to the installed emulated printer, printed.
# The programs keep their settings, port numbers and run-time files in the work folder.
export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime
mkdir -m 0700 "$XDG_RUNTIME_DIR"
"$bin/lorvane-printer-sim" --out "$work/prints" --link "$work/printer" --idle-exit 30 \
  >"$work/sim.out" 2>"$work/sim.log" &
started+=($!)
for _ in $(seq 200); do
  [ -L "$work/printer" ] && break
  sleep 0.05
done
[ -L "$work/printer" ] || { cat "$work/sim.log" >&2; fail "the installed emulated printer did not start"; }
"$bin/lorvane-cli" download --device "$work/printer" "$source_root/samples/mark-1bit.pcx" \
  "$source_root/samples/mark-24bit.bmp" --print >"$work/download.log" 2>&1 ||
  { cat "$work/download.log" "$work/sim.log" >&2; fail "the installed lorvane-cli did not download"; }
for _ in $(seq 200); do
  [ "$(find "$work/prints" -name 'print-*.png' 2>/dev/null | wc -l)" -ge 2 ] && break
  sleep 0.05
done
[ "$(find "$work/prints" -name 'print-*.png' | wc -l)" -eq 2 ] ||
  { cat "$work/sim.log" >&2; fail "the installed emulated printer did not print the two logos"; }

step "the window's installed translation"
# The program also carries a copy of its translation, so only the system calls show which
# one it took: the installed file opened, its 16-byte header read, and the file mapped,
# which Qt does only after the header proved it a translation.
qm=$root/usr/share/lorvane/translations/lorvane_ja.qm
strace -o /dev/null true 2>/dev/null ||
  fail "strace cannot trace here (is ptrace forbidden?); it shows which translation the window takes"
# The window waits in its Port Setting dialog; a time-out ends it should this script not.
strace -f -e trace=openat,read,mmap -o "$work/trace" \
  sh -c 'echo $$ >"$1"; shift; exec timeout -k 5 120 "$@"' _ "$work/window.pid" \
  env QT_QPA_PLATFORM=offscreen "$bin/lorvane" --lang ja >"$work/window.log" 2>&1 &
tracer=$!
started+=("$tracer")
# "PID openat(AT_FDCWD, "/…/usr/bin/../share/lorvane/translations/lorvane_ja.qm", …) = FD",
# then "PID mmap(NULL, SIZE, PROT_READ, MAP_PRIVATE, FD, 0) = …".
opened="^([0-9]+) +openat\(AT_FDCWD, \"$root/usr/bin/\.\./share/lorvane/translations/lorvane_ja\.qm\", [^)]*\) = ([0-9]+)$"
taken=
for _ in $(seq 600); do
  read -r window fd < <(sed -nE "s|$opened|\1 \2|p" "$work/trace" 2>/dev/null | head -n 1) ||
    true
  if [ -n "${fd:-}" ] &&
    grep -qE "^$window +mmap\([^,]+, $(stat -c %s "$qm"), [^,]+, [^,]+, $fd, 0\)" "$work/trace"; then
    taken=yes
    break
  fi
  kill -0 "$tracer" 2>/dev/null || break
  sleep 0.05
done
# Seen enough: the time-out passes the signal on to the window.
kill "$(cat "$work/window.pid")" 2>/dev/null || true
wait "$tracer" 2>/dev/null || true
[ -n "${fd:-}" ] || { cat "$work/window.log" >&2; fail "lorvane --lang ja did not open $qm"; }
[ -n "$taken" ] || fail "lorvane --lang ja opened $qm but did not take it as a translation"
! grep -q 'translation is missing' "$work/window.log" || fail "lorvane says its translation is missing"

step "manual pages and completion where man and bash-completion look"
mkdir "$work/man"
for page in "$share"/man/man1/*.1.gz; do
  gzip -dc "$page" >"$work/man/$(basename "$page" .gz)"
done
MANPATH=$share/man man -w lorvane-cli >/dev/null || fail "man finds no page for lorvane-cli"
bash "$here/check_manual_pages.sh" "$work/man" "$bin/lorvane-cli" "$bin/lorvane-printer-sim" \
  "$bin/lorvane"
completions=$(pkg-config --variable=completionsdir bash-completion)
[ -f "$root$completions/lorvane-cli" ] || fail "no completion in $completions"
bash "$here/check_completion.sh" "$root$completions/lorvane-cli" "$bin/lorvane-cli"

step "copyright"
copyright=$share/doc/lorvane/copyright
head -n 1 "$copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "$copyright is not in the machine-readable format"
# The text is the last License paragraph, each line indented by a space, " ." for a blank.
awk '/^License:/ { text = ""; next } /^ / { text = text $0 "\n" } END { printf "%s", text }' \
  "$copyright" | sed 's/^ //; s/^\.$//' >"$work/license"
sed -n '/^Permission/,$p' "$source_root/LICENSE" | cmp -s - "$work/license" ||
  fail "$copyright does not hold the licence text of LICENSE"

echo "the programs run from where the package installs them"
