#!/usr/bin/env bash
# Builds the game and starts it in a window. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset default
cmake --build --preset default -j "$(nproc)" --target lustrafel
# Until the opening scenes and the level selection exist, a plain start goes
# straight to the first task; any arguments replace that choice.
if [[ $# -eq 0 ]]; then
  set -- --start GamePlaySceneHall
fi
exec build/default/lustrafel --assets assets "$@"
