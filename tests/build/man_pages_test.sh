#!/usr/bin/env bash
# The man pages: every English page of man/ has its German one in man/de/
# and the reverse; each renders without a single groff warning; a German
# page declares its UTF-8 on its first line (man-db and preconv read it
# there) and renders its German headings as UTF-8 in the C locale too; and
# it names every long option its English page names.
# Usage: man_pages_test.sh <source dir>
set -u
man=$1/man
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
command -v groff >/dev/null || {
  echo "FAIL: groff is missing (Debian package groff-base; scripts/install-deps.sh installs it)"
  exit 1
}
export LC_ALL=C

options() { grep -oE '\\-\\-[a-z]([a-z0-9]|\\-)*' "$1" | sed 's/\\//g' | sort -u; }

for page in "$man"/*.1; do
  [ -f "$man/de/${page##*/}" ] || fail "man/${page##*/} has no German page man/de/${page##*/}"
done
for page in "$man"/de/*.1; do
  [ -f "$page" ] || continue
  name=${page##*/}
  [ -f "$man/$name" ] || fail "man/de/$name has no English page man/$name"
  head -1 "$page" | grep -qF -- '-*- coding: UTF-8 -*-' || fail "man/de/$name: the first line names no coding"
  text=$(groff -man -k -Tutf8 -P-cbou "$page" 2>/dev/null)
  grep -qx 'ÜBERSICHT' <<<"$text" || fail "man/de/$name: no heading ÜBERSICHT in UTF-8"
  [ -f "$man/$name" ] || continue
  missing=$(comm -23 <(options "$man/$name") <(options "$page") | tr '\n' ' ')
  [ -z "$missing" ] || fail "man/de/$name does not name $missing"
done
for page in "$man"/*.1 "$man"/de/*.1; do
  [ -f "$page" ] || continue
  warnings=$(groff -man -k -ww -z -Tutf8 "$page" 2>&1)
  [ -z "$warnings" ] || fail "${page#"$1"/}: $warnings"
done

if [ $failures -ne 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "man pages: every page in English and German, rendered without warnings"
