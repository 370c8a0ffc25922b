#!/usr/bin/env bash
# The browser build's test: headless Chromium loads the page from a local
# server, the page plays the hall's playthrough script headless, and the
# trace it sends back must equal the native headless trace of the same
# script. Then the same with a promotion server on another origin (another
# port): the page reaches it with the browser's fetch, and its trace (the
# rules asked, the pictures downloaded, the promotion panel on the main
# menu) must equal the native trace against the same server. Also saves
# screenshots of the main menu (with and without the promotion server) and
# the hall as played in the page (build/web/shots/) for a reader to look at.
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
promo_pid=
cleanup() {
  if [[ -n $server_pid ]]; then kill "$server_pid" 2>/dev/null || true; fi
  if [[ -n $promo_pid ]]; then kill "$promo_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

script=tests/playthrough/hall.script
scene=GamePlaySceneHall
build/default/lustrafel --headless --start "$scene" --strict-assets --assets assets --script "$script" \
  --trace "$work/native.trace"

free_port() { /usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
await_serving() { # log file
  for _ in $(seq 50); do
    grep -q serving "$1" && return
    sleep 0.1
  done
  cat "$1"
  echo "test-web: a server did not start" >&2
  exit 1
}
port=$(free_port)
/usr/bin/python3 web/server.py build/web/site --port "$port" --file "/test/script=$script" \
  --file "/test/feed=web/test/feed.script" --post-to "$work/web.trace" >"$work/server.log" 2>&1 &
server_pid=$!
await_serving "$work/server.log"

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

# The promotion server. Both runs store the downloaded pictures under the
# same folder name (the trace holds it), each in its own file system.
promo_port=$(free_port)
promo="http://127.0.0.1:$promo_port"
/usr/bin/python3 web/promo_server.py --port "$promo_port" --log "$work/promo.log" >"$work/promo-server.log" 2>&1 &
promo_pid=$!
await_serving "$work/promo-server.log"
build/default/lustrafel --headless --strict-assets --assets assets --promo-server "$promo" \
  --data-dir "$work/feed-data" --script web/test/feed.script --trace "$work/native-feed.trace"
: >"$work/web.trace"
: >"$work/promo.log"
if ! /usr/bin/python3 web/browser.py run \
    "$url?script=/test/feed&strict=1&promo=$promo&data=$work/feed-data" --timeout 300 >"$work/console.txt"; then
  cat "$work/console.txt"
  echo "test-web: the page did not finish the script with the promotion server" >&2
  exit 1
fi
if ! diff -u "$work/native-feed.trace" "$work/web.trace"; then
  echo "test-web: with the promotion server, the page's trace differs from the native trace" >&2
  exit 1
fi
for path in /zentrova_extra/universal/back_exit.xml /zentrova_extra/universal/start_universal_landscape.txt \
            /img/exit.png /img/thumb.png /img/ad.png; do
  if ! grep -q "^GET $path http://127.0.0.1:$port\$" "$work/promo.log"; then
    cat "$work/promo.log"
    echo "test-web: the page did not fetch $path from the promotion server" >&2
    exit 1
  fi
done
if ! grep -q "adImage.png pos=480,320 .*visible=1" "$work/web.trace"; then
  echo "test-web: the promotion panel is not on the page's main menu" >&2
  exit 1
fi
echo "test-web: with a promotion server on another origin, the page's trace equals the native trace"

# The game played in the canvas: it must draw and keep running.
mkdir -p build/web/shots
shot() { # name, address, seconds
  /usr/bin/python3 web/browser.py shot "$2" "build/web/shots/$1.png" --after "$3" >"$work/$1.console"
  if ! grep -q "first frame" "$work/$1.console" || grep -Eq "^exception:|Aborted" "$work/$1.console"; then
    cat "$work/$1.console"
    echo "test-web: the game in the page ($2) did not draw or stopped" >&2
    exit 1
  fi
}
shot main-menu "$url" 14
shot main-menu-promotion "$url?promo=$promo" 14
shot hall "$url?start=$scene" 18
echo "test-web: screenshots in build/web/shots"
