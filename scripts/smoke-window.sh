#!/usr/bin/env bash
# Runs the game in a real window on a virtual X display for a few seconds
# (no audio device) and checks that it starts, runs and ends cleanly.
#   scripts/smoke-window.sh BINARY [EXTRA ARGS...]
# The extra arguments go to the game after the defaults, so they can
# override them (e.g. --quit-after 5, --window 1280x720).
set -euo pipefail

if [[ $# -lt 1 ]]; then
    echo "usage: $0 BINARY [ARGS...]" >&2
    exit 2
fi
binary=$(realpath -m "$1")
shift
cd "$(dirname "$0")/.."

if ! command -v xvfb-run >/dev/null; then
    echo "smoke-window: xvfb-run is not installed (package xvfb)" >&2
    exit 2
fi
if [[ ! -x "$binary" ]]; then
    echo "smoke-window: $binary is not an executable" >&2
    exit 2
fi

data=$(mktemp -d)
state=$(mktemp -d)
log=$(mktemp)
suppressions=$(mktemp)
trap 'rm -rf "$data" "$state" "$log" "$suppressions"' EXIT

# In a sanitizer build, leaks inside the desktop's own libraries (D-Bus, the
# GL driver, fontconfig) are not the game's; its own leaks still fail the run.
cat >"$suppressions" <<'SUPP'
leak:libdbus-1.so
leak:libGLX_mesa.so
leak:libLLVM
leak:_dri.so
leak:libgallium
leak:libfontconfig.so
leak:libX11.so
SUPP
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$suppressions:print_suppressions=0}"

status=0
SDL_AUDIODRIVER=dummy XDG_STATE_HOME="$state" timeout 120 xvfb-run -a -s "-screen 0 1280x800x24" \
    "$binary" --assets assets --data-dir "$data" --quit-after 3 "$@" >"$log" 2>&1 || status=$?

if [[ $status -ne 0 ]]; then
    echo "smoke-window: the windowed run ended with status $status" >&2
    tail -n 40 "$log" >&2
    exit 1
fi
# The terminal shows warnings and errors only; the log file holds every line.
logfile=$state/lustrafel/log/lustrafel.log
if [[ ! -s $logfile ]]; then
    echo "smoke-window: no log file at $logfile" >&2
    exit 1
fi
echo "smoke-window: ok ($(wc -l <"$log") lines on the terminal, $(wc -l <"$logfile") in the log file; data folder: $(ls "$data" | tr '\n' ' '))"
