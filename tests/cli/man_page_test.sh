#!/usr/bin/env bash
# numora-eval(1): readable with `man -l` from the tree without a single warning, naming every
# option of --help and every field of a JSON answer, and installed by `cmake --install` into
# share/man/man1 where man reads the same page.
# Arguments: the page in the tree, the build directory, the numora-eval program.
set -euo pipefail
page=$1 build=$2 eval=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "man page: $*" >&2; exit 1; }

render() {
  MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -E UTF-8 -P cat -l "$1" 2>"$work/warnings"
  [ ! -s "$work/warnings" ] || fail "$1 gives warnings: $(cat "$work/warnings")"
}

render "$page" > "$work/page.txt"
grep -q '^NUMORA-EVAL(1)' "$work/page.txt" || fail "no NUMORA-EVAL(1) heading"
for section in NAME SYNOPSIS DESCRIPTION OPTIONS 'JSON ANSWERS' 'EXIT STATUS' EXAMPLES; do
  grep -q "^$section\$" "$work/page.txt" || fail "no section $section"
done

# Every option that --help lists, in both spellings.
options=$("$eval" --help | grep -oE '^  -[a-zA-Z], --[a-z]+' | tr -d ',') || true
[ -n "$options" ] || fail "no options found in --help"
for option in $options; do
  grep -qe "$option" "$work/page.txt" || fail "option $option of --help is missing"
done

# Every field of a JSON answer, as its own entry of the field list.
fields=$("$eval" --json 'x' 1 | grep -oE '"[A-Za-z]+":' | tr -d '":')
[ "$(echo "$fields" | wc -l)" -ge 12 ] || fail "too few JSON fields: $fields"
for field in $fields; do
  grep -qE "^       $field( |\$)" "$work/page.txt" || fail "JSON field $field is not described"
done

# Every exit status.
for status in 0 1 2; do
  grep -qE "^       $status( |\$)" "$work/page.txt" || fail "exit status $status is not described"
done

cmake --install "$build" --prefix "$work/prefix" >/dev/null
installed=$work/prefix/share/man/man1/numora-eval.1.gz
[ -f "$installed" ] || fail "cmake --install put no $installed"
render "$installed" > "$work/installed.txt"
cmp -s "$work/page.txt" "$work/installed.txt" || fail "the installed page differs from the tree's"
MANPATH="$work/prefix/share/man" MANWIDTH=80 man -P cat numora-eval 2>/dev/null | grep -q '^NUMORA-EVAL(1)' \
  || fail "man numora-eval does not find the installed page"
echo "man page: fine"
