#!/usr/bin/env bash
# Plays the game in a window on a virtual X display, driven by real X input
# events (a click, a drag, the back key), records the session with --record
# and --trace, plays the recording headless with the same seed, and checks
# that both traces are the same.
#   scripts/record-replay.sh BINARY
# Exits 77 (skipped) when no X server can be started or xdotool is missing.
set -euo pipefail

binary=$(realpath -m "${1:?usage: $0 BINARY}")
for tool in Xvfb xdotool; do
    if ! command -v "$tool" >/dev/null; then
        echo "record-replay: $tool is not installed; skipped" >&2
        exit 77
    fi
done

work=$(mktemp -d)
xvfb_pid=
game_pid=
cleanup() {
    [[ -n "$game_pid" ]] && kill "$game_pid" 2>/dev/null || true
    [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# The server picks a free display and writes its number.
exec {displayfd}<> <(:)
Xvfb -displayfd "$displayfd" -screen 0 1280x720x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
display=
for _ in $(seq 50); do
    if read -r -t 0.1 -u "$displayfd" display && [[ -n "$display" ]]; then break; fi
    kill -0 "$xvfb_pid" 2>/dev/null || break
done
if [[ -z "$display" ]]; then
    echo "record-replay: no X server could be started; skipped" >&2
    exit 77
fi
export DISPLAY=":$display"
# Leaks inside the desktop's libraries are not the game's (sanitizer builds).
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"

XDG_STATE_HOME="$work/state" "$binary" --seed 3 --window 960x640 --data-dir "$work/window" --trace "$work/window.trace" \
    --record "$work/session.txt" --max-frames 240 --mute >"$work/window.log" 2>&1 &
game_pid=$!
window=$(timeout 20 xdotool search --sync --name '^Lustrafel$' | head -n 1)
sleep 1
# A click, a drag, a long press and the back key, as a player would.
xdotool mousemove --window "$window" 480 400 click 1
sleep 0.3
xdotool mousemove --window "$window" 300 300 mousedown 1 sleep 0.1 mousemove --window "$window" 360 330 \
    sleep 0.1 mousemove --window "$window" 420 360 sleep 0.1 mouseup 1
sleep 0.3
xdotool mousemove --window "$window" 700 200 mousedown 1 sleep 0.6 mouseup 1
sleep 0.3
xdotool key --window "$window" Escape
status=0
wait "$game_pid" || status=$?
game_pid=
if [[ $status -ne 0 ]]; then
    echo "record-replay: the window session ended with status $status" >&2
    cat "$work/window.log" >&2
    exit 1
fi
for kind in down move up "key back"; do
    if ! grep -q "^$kind" "$work/session.txt"; then
        echo "record-replay: the recording has no '$kind' line" >&2
        cat "$work/session.txt" >&2
        exit 1
    fi
done

"$binary" --headless --seed 3 --window 960x640 --data-dir "$work/replay" --script "$work/session.txt" \
    --trace "$work/replay.trace"
if ! diff -u "$work/window.trace" "$work/replay.trace" >&2; then
    echo "record-replay: the replay's trace differs from the window session's" >&2
    exit 1
fi
echo "record-replay: $(grep -vc '^#' "$work/session.txt") recorded lines replayed to the same $(wc -l <"$work/window.trace")-line trace"
