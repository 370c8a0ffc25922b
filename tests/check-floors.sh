#!/usr/bin/env bash
# The game's folders are floors, each using only those below it:
#   bridge < base < promo < tasks < decor < opening < app
# Fails, naming the file and the include, when a game file includes one from
# a folder above its own (or from a folder that is no floor).
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
floors=(bridge base promo tasks decor opening app)
level() {
  local i
  for i in "${!floors[@]}"; do [[ ${floors[$i]} == "$1" ]] && { echo "$i"; return; }; done
  echo -1
}
bad=0
for f in game/*/*.h game/*/*.cpp; do
  from=$(level "$(basename "$(dirname "$f")")")
  if (( from < 0 )); then echo "$f: $(dirname "$f") is no floor"; bad=1; continue; fi
  while read -r to; do
    (( $(level "$to") <= from )) || { echo "$f includes game/$to/ from a floor above"; bad=1; }
  done < <(grep -oE '^#include "game/[a-z]+/' "$f" | sed -E 's|#include "game/([a-z]+)/|\1|')
done
(( bad == 0 )) && echo "check-floors: every include points down"
exit $bad
