#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 Lorvane maintainers
# The Debian package as a user gets it. Builds it with cpack in BUILD_DIR and holds it to
# lintian (no error, no warning), to a simulated `apt-get install` (its dependencies exist)
# and to the desktop-file and AppStream validators; then unpacks it into a temporary root
# and runs check_installed.sh on it. Nothing is installed on the machine and nothing is
# left behind.
#
#   tests/packaging/check_deb.sh BUILD_DIR
set -euo pipefail
if [ $# -ne 1 ]; then
  echo "usage: $0 BUILD_DIR" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source_root=$(cd "$here/../.." && pwd)
export LC_ALL=C.UTF-8

work=$(mktemp -d "${TMPDIR:-/tmp}/lorvane-deb.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
step() { printf -- '--- %s\n' "$*"; }

step "cpack"
rm -f "$build"/lorvane_*.deb
(cd "$build" && cpack -G DEB >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; fail "cpack failed"; }
debs=("$build"/lorvane_*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  fail "cpack made no single lorvane_*.deb"
fi
deb=${debs[0]}
version=$(dpkg-deb -f "$deb" Version)
basename "$deb"

step "versions"
changelog_version=$(dpkg-parsechangelog -l "$source_root/packaging/changelog" -S Version)
[ "$changelog_version" = "$version" ] ||
  fail "packaging/changelog's newest entry is $changelog_version, the package is $version: add an entry"
metainfo=("$source_root"/resources/*.metainfo.xml)
release=$(grep -o '<release version="[^"]*"' "${metainfo[0]}" | head -n 1 | cut -d'"' -f2)
[ "$release" = "$version" ] ||
  fail "the newest release in ${metainfo[0]##*/} is $release, the package is $version"

step "lintian"
# Errors and warnings fail; info and pedantic remarks are shown.
status=0
TMPDIR=$work lintian --pedantic --display-info --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 ||
  status=$?
grep -v '^running with root privileges' "$work/lintian.log" || true
[ "$status" -eq 0 ] || fail "lintian rejects $(basename "$deb")"

step "dependencies"
# What apt would install: every dependency from the shared libraries must exist.
apt-get -s -o Debug::NoLocking=1 install "$deb" >"$work/apt.log" 2>&1 ||
  { cat "$work/apt.log" >&2; fail "apt-get cannot install $(basename "$deb")"; }

step "unpacked"
root=$work/root
dpkg-deb -x "$deb" "$root"
share=$root/usr/share

step "desktop file and AppStream metadata"
desktop-file-validate "$share"/applications/*.desktop || fail "desktop-file-validate"
for file in "$share"/metainfo/*.metainfo.xml; do
  # Not a remark of any kind, pedantic ones included; offline, so the screenshot
  # addresses are checked for their form only.
  status=0
  appstreamcli validate --pedantic --no-net --explain "$file" >"$work/appstream.log" 2>&1 ||
    status=$?
  if [ "$status" -ne 0 ] || grep -qE '^[EWIP]: ' "$work/appstream.log"; then
    cat "$work/appstream.log" >&2
    fail "appstreamcli validate --pedantic has remarks on ${file##*/}"
  fi
  launchable=$(grep -o '<launchable type="desktop-id">[^<]*' "$file" | cut -d'>' -f2)
  [ -f "$share/applications/$launchable" ] ||
    fail "${file##*/} launches $launchable, which the package does not install"
done

bash "$here/check_installed.sh" "$root" "$build"
echo "the package $(basename "$deb") is clean and its programs run from where it installs them"
