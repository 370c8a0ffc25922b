#!/usr/bin/env bash
# Random play for as long as asked: runs the headless monkey session after
# session, each with a new seed, until the time is up, and stops at the first
# run that fails (a crash, a sanitizer report, a leak), keeping its output.
#   scripts/monkey.sh [WALL_SECONDS] [GAME_SECONDS_PER_RUN] [FIRST_SEED]
# Uses the sanitizer build when there is one (cmake --preset asan), else the
# default build. LUSTRAFEL names another program.
set -euo pipefail
cd "$(dirname "$0")/.."

wall=${1:-300}
per_run=${2:-120}
seed=${3:-1}
bin=${LUSTRAFEL:-}
if [[ -z "$bin" ]]; then
  if [[ -x build/asan/lustrafel ]]; then bin=build/asan/lustrafel; else bin=build/default/lustrafel; fi
fi
[[ -x "$bin" ]] || { echo "monkey.sh: no program at $bin (build first)" >&2; exit 2; }
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:halt_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy

out=$(mktemp -d "${TMPDIR:-/tmp}/lustrafel-monkey-XXXXXX")
end=$(( $(date +%s) + wall ))
runs=0 sessions=0 actions=0
declare -A scenes=()
while (( $(date +%s) < end )); do
  log="$out/seed-$seed.log"
  if ! "$bin" --headless --strict-assets --monkey "$per_run" --seed "$seed" --trace "$out/seed-$seed.trace" >"$log" 2>&1 ||
     grep -qE "ERROR: (Address|Leak)Sanitizer|runtime error:" "$log"; then
    echo "monkey.sh: seed $seed failed after $runs good runs; its output: $log" >&2
    tail -n 40 "$log" >&2
    exit 1
  fi
  line=$(grep '^monkey: seed' "$log")
  runs=$((runs + 1))
  sessions=$((sessions + $(sed -E 's/.*, ([0-9]+) sessions.*/\1/' <<<"$line")))
  actions=$((actions + $(sed -E 's/.*, ([0-9]+) actions.*/\1/' <<<"$line")))
  for s in ${line#*scenes:}; do scenes[$s]=1; done
  rm -f "$log" "$out/seed-$seed.trace"
  seed=$((seed + 1))
done
rmdir "$out" 2>/dev/null || true
echo "monkey.sh: $runs runs of $per_run game seconds, $sessions sessions, $actions actions, ${#scenes[@]} scenes: ${!scenes[*]}"
