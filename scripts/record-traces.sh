#!/usr/bin/env bash
# Records again the traces the golden-trace test compares with
# (tests/playthrough/golden/*.trace). Run it after a change a player is meant to
# notice, and read the golden files' diff before committing it: it shows what
# the change does to every playthrough. A change to the code's shape alone must
# leave them as they are.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target lustrafel trace_golden_test
LUSTRAFEL_RECORD_TRACES=1 SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy build/default/tests/trace_golden_test
git status --short tests/playthrough/golden
