#!/usr/bin/env bash
# Runs the tool on one map in a scratch directory and compares the console,
# the status and the whole report byte for byte with the expected files.
# The expected report holds @PRINTED@ where today's date goes.
#   check_report.sh BINARY MAP EXPECTED_LEV
set -euo pipefail
binary=$1 map=$2 expected=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
name=$(basename "$map" .map)
cp "$map" "$work/$name.map"
cd "$work"

today() { LC_ALL=C date '+%A, %B %-d, %Y'; }
before=$(today)
status=0
"$binary" "$name" >console.txt 2>errors.txt || status=$?
after=$(today)

upper=$(printf '%s' "$name" | tr 'a-z' 'A-Z')
printf '\nMARVOLAN'"'"'S STATISTICS\nprocessing "%s.MAP", please wait...\n...output sent to "%s.lev".\n' \
  "$upper" "$name" >console.expected
cmp console.txt console.expected || { echo "console differs:"; cat console.txt; exit 1; }
[ ! -s errors.txt ] || { echo "standard error not empty:"; cat errors.txt; exit 1; }
[ "$status" -eq 0 ] || { echo "status $status"; exit 1; }

for date in "$before" "$after"; do  # the run may cross midnight
  LC_ALL=C sed "s/@PRINTED@/$date/" "$expected" >expected.lev
  if cmp -s expected.lev "$name.lev"; then exit 0; fi
done
echo "report differs from $expected:"
cmp expected.lev "$name.lev" || true
diff <(iconv -f CP437 -t UTF-8 expected.lev) <(iconv -f CP437 -t UTF-8 "$name.lev") || true
exit 1
