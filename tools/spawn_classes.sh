#!/usr/bin/env bash
# The class tables of every game (src/rules/classes/*.inc), each read from
# its code at the commit named here: checked, or with --write made again.
#   tools/spawn_classes.sh CLONES [--write]
# CLONES holds a clone of each repository below as CLONES/OWNER/NAME
# (git clone https://github.com/OWNER/NAME CLONES/OWNER/NAME).
set -euo pipefail
cd "$(dirname "$0")/.."
clones=${1:?usage: tools/spawn_classes.sh CLONES [--write]}
write=${2:-}
status=0
while read -r game github commit path flag; do
  file=src/rules/classes/$game.inc
  if [ "$write" = --write ]; then
    tools/spawn_classes.py $flag "$github" "$clones/$github" "$commit" "$path" >"$file"
    echo "$file: written"
  else
    tools/spawn_classes.py --check "$file" $flag "$github" "$clones/$github" "$commit" "$path" || status=1
  fi
done <<'GAMES'
quake id-Software/Quake-Tools c0d1b91c74eb654365ac7755bc837e497caaca73 qcc/v101qc/progs.src
rerelease id-Software/quake-rerelease-qc 7bcbd29c9934e8523974263de50b3ae90b5d2605 quakec/progs.src
mg1 id-Software/quake-rerelease-qc 7bcbd29c9934e8523974263de50b3ae90b5d2605 quakec_mg1/progs.src
progs_dump progs-dump-dev/progs_dump 0cf9a16cbda19c90079368d277d173d5071f1113 qc/progs.src
copper itslunaranyo/copper 56c09fce9cc77ff048c80df989fa3c3777208617 progs.src
alkaline fabiolimamp/alkaline 9f361fdeae40b7210c0986a79eb95ee43251a223 progs.src
ad SimsOCallaghan/ArcaneDimensions 320f1cec4545563e70027450f2d6d4f08f527c69 progs.src
quake2 id-Software/Quake-2 372afde46e7defc9dd2d719a1732b8ace1fa096e game --quake2
GAMES
exit $status
