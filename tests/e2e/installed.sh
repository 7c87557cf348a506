#!/usr/bin/env bash
# The installed form: `cmake --install` into a fresh prefix puts the two
# programs, the data, the man pages (English and German), the completion
# and the documentation in their places;
# the installed program started in an empty folder (no data in the XDG
# folders either) shows the main menu at once, without a message, offers F1
# with the installed help, and ENTER in the configuration menu saves into
# that folder. --help and --version print without the screen and leave
# KORVANTE.PRO alone; a wrong option is status 2.
# Usage: bash installed.sh <path-to-korvante> <builddir>
set -u
name=installed
program=${1:?usage: installed.sh <path-to-korvante> <builddir>}
build=${2:?usage: installed.sh <path-to-korvante> <builddir>}
source "$(dirname "$0")/e2e_lib.bash"
e2e_setup

prefix=$work/p
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || fail "cmake --install failed: $(tail -3 "$work/install.log")"
for f in bin/korvante bin/korvante-analyse share/korvante/KORVANTE.HLP share/korvante/KORVANTE.CFG \
  share/korvante/examples/BARBARA.KOR share/man/man1/korvante.1 share/man/man1/korvante-analyse.1 \
  share/bash-completion/completions/korvante-analyse; do
  [ -f "$prefix/$f" ] || fail "not installed: $f"
done
# Every file of docs/, and the files it links to beside it.
docs=$(cd "$(dirname "$0")/../../docs" && pwd)
for f in "$docs"/*.md "$docs"/*.schema.json; do
  cmp -s "$f" "$prefix/share/doc/korvante/${f##*/}" || fail "not installed: share/doc/korvante/${f##*/}"
  for link in $(grep -o '](\([a-z-]*\.\(md\|schema\.json\)\))' "$f" | sed 's/^](//; s/)$//'); do
    [ -f "$prefix/share/doc/korvante/$link" ] || fail "${f##*/} links to $link, which is not installed"
  done
done
grep -q '^\.TH KORVANTE 1 ' "$prefix/share/man/man1/korvante.1" || fail "korvante.1 is no man page"
grep -q '^\.TH KORVANTE-ANALYSE 1 ' "$prefix/share/man/man1/korvante-analyse.1" || fail "korvante-analyse.1 is no man page"
# Each language's pages in its own folder, where man finds them by the locale.
man=$(cd "$(dirname "$0")/../../man" && pwd)
for page in korvante.1 korvante-analyse.1; do
  cmp -s "$man/$page" "$prefix/share/man/man1/$page" || fail "share/man/man1/$page is not man/$page"
  cmp -s "$man/de/$page" "$prefix/share/man/de/man1/$page" || fail "not installed: share/man/de/man1/$page"
done

# The completion offers the options and their values.
complete_words() {
  bash --norc --noprofile -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1));
    _korvante_analyse; echo "${COMPREPLY[*]}"' _ "$prefix/share/bash-completion/completions/korvante-analyse" "$@"
}
[ "$(complete_words korvante-analyse --enc)" = "--encoding" ] || fail "no completion of --encoding"
[ "$(complete_words korvante-analyse --encoding "")" = "auto cp437 utf8" ] || fail "no encodings offered"
[ "$(complete_words korvante-analyse -p "")" = "N S M J" ] || fail "no presets offered"

mkdir -p "$work/leer" "$work/home"
cat >"$work/start" <<EOF
#!/usr/bin/env bash
cd "$work/leer" || exit 1
export HOME="$work/home" XDG_DATA_HOME= XDG_DATA_DIRS="$work/keine"
exec "$prefix/bin/korvante"
EOF
chmod +x "$work/start"
program=$work/start
start_program
wait_for "Version 1.3" 100 || fail "the installed program showed no main menu"
screen | grep -qF "< ENTER >" && fail "a message came before the main menu"
main_menu_shown || fail "the first screen is not the main menu"
screen | grep -qF "< F1 > Hilfe" || fail "F1 is not offered"
keys F1
wait_for "Hilfstexte" 50 || fail "F1 showed no help"
keys Escape
wait_gone "Hilfstexte" 50 || fail "the help did not close"
keys k
wait_for "System konfigurieren" 50 || fail "no configuration menu"
keys Enter
for ((i = 0; i < 50; i++)); do [ -f "$work/leer/KORVANTE.CFG" ] && break; sleep 0.1; done
cmp -s "$work/leer/KORVANTE.CFG" "$prefix/share/korvante/KORVANTE.CFG" ||
  fail "ENTER did not save the configuration into the working folder"
keys Escape
wait_gone "System konfigurieren" 50 || fail "no main menu after the configuration"
wait_for "Version 1.3" 50 || fail "no main menu after the configuration"
keys Escape
wait_for "Programmabbruch" 50 || fail "no exit confirmation"
keys x
expect_restored 0 "the installed program"

# The options, outside any terminal.
cd "$work/leer" || fail "no working folder"
printf 'alt\r\n' >KORVANTE.PRO
"$prefix/bin/korvante" --help >out.txt 2>err.txt </dev/null
[ $? -eq 0 ] || fail "--help: status not 0"
grep -q '^Aufruf: korvante \[--help | --version\]' out.txt || fail "--help printed no usage"
grep -q $'\e' out.txt && fail "--help wrote escape sequences"
[ -s err.txt ] && fail "--help wrote to standard error"
[ "$("$prefix/bin/korvante" --version </dev/null)" = "korvante 1.3" ] || fail "--version"
"$prefix/bin/korvante" --farbe >out.txt 2>err.txt </dev/null
[ $? -eq 2 ] || fail "a wrong option: status not 2"
[ -s out.txt ] && fail "a wrong option wrote to standard output"
grep -q '^Aufruf: korvante' err.txt || fail "a wrong option printed no usage line"
[ "$(cat KORVANTE.PRO)" = $'alt\r' ] || fail "the options deleted or changed KORVANTE.PRO"

echo "e2e $name: ok"
exit 0
