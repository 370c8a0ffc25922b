#!/usr/bin/env bash
# The browser build's test: headless Chromium loads the page from a local
# server, the page plays the hall's playthrough script headless, and the
# trace it sends back must equal the native headless trace of the same
# script. Also saves screenshots of the main menu and the hall as played in
# the page (build/web/shots/) for a reader to look at.
#   scripts/test-web.sh [--no-build]
# Builds the browser build (scripts/build-web.sh) and the native one
# (default preset) first unless --no-build is given.
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ "${1:-}" != "--no-build" ]]; then
  scripts/build-web.sh
  cmake --preset default >/dev/null
  cmake --build --preset default -j "${JOBS:-4}" --target lustrafel
fi

work=$(mktemp -d)
server_pid=
cleanup() {
  if [[ -n $server_pid ]]; then kill "$server_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

script=tests/playthrough/hall.script
scene=GamePlaySceneHall
build/default/lustrafel --headless --start "$scene" --strict-assets --assets assets --script "$script" \
  --trace "$work/native.trace"

port=$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
/usr/bin/python3 web/server.py build/web/site --port "$port" --file "/test/script=$script" \
  --post-to "$work/web.trace" >"$work/server.log" 2>&1 &
server_pid=$!
for _ in $(seq 50); do
  grep -q serving "$work/server.log" && break
  sleep 0.1
done

url="http://127.0.0.1:$port/index.html"
if ! /usr/bin/python3 web/browser.py run "$url?script=/test/script&start=$scene&strict=1" --timeout 300 \
    >"$work/console.txt"; then
  cat "$work/console.txt"
  echo "test-web: the page did not finish the script" >&2
  exit 1
fi
if ! diff -u "$work/native.trace" "$work/web.trace"; then
  echo "test-web: the page's trace differs from the native trace" >&2
  exit 1
fi
echo "test-web: the page's trace equals the native trace ($(wc -l <"$work/native.trace") lines)"

mkdir -p build/web/shots
/usr/bin/python3 web/browser.py shot "$url" build/web/shots/main-menu.png --after 14 >/dev/null
/usr/bin/python3 web/browser.py shot "$url?start=$scene" build/web/shots/hall.png --after 18 >/dev/null
echo "test-web: screenshots in build/web/shots"
