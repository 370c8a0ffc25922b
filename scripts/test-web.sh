#!/usr/bin/env bash
# The browser build's test, in headless Chromium against the site served from
# 127.0.0.1 (web/server.py); the page's test hook is set through the
# browser's debugging protocol (web/browser.py), never from the address.
#  - the page plays the hall's playthrough script headless: its trace must
#    equal the native headless trace of the same script;
#  - the same with a promotion server on another origin (web/promo_server.py,
#    another port): the page reaches it with the browser's fetch, and its
#    trace (the rules asked, the pictures downloaded, the promotion panel on
#    the main menu) must equal the native trace against the same server;
#  - a promotion server of picture bombs: refused as natively, the same trace;
#  - the shipped page takes no promotion server, script or trace address from
#    its own address;
#  - offline: the page is loaded once, Chromium finds the site installable,
#    a new build (another version) replaces the offline copy on the next
#    visit, the network is switched off (and the server stopped), the game
#    loads again from the offline copy and the hall plays to the native trace;
#  - touches (not the mouse) play the hall's first piece, moves reach the game
#    at most 60 a second per finger; the privacy notice's link asks the gate
#    before the site's privacy page, which the page's opener shows in a tab;
#    the exit panel's "Yes" leaves the "thanks for playing" card;
#  - the game in the canvas draws and keeps running (screenshots of the main
#    menu with and without the promotion server, the hall, the loading card
#    and the portrait card in build/web/shots/ for a reader to look at).
# Prints the page's weight as sent (gzip) and the time to the first frame
# from the offline copy.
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
bomb_pid=
cleanup() {
  if [[ -n $server_pid ]]; then kill "$server_pid" 2>/dev/null || true; fi
  if [[ -n $promo_pid ]]; then kill "$promo_pid" 2>/dev/null || true; fi
  if [[ -n $bomb_pid ]]; then kill "$bomb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "test-web: $*" >&2; exit 1; }
browser() { /usr/bin/python3 web/browser.py "$@"; }
shots=build/web/shots
mkdir -p "$shots"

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
  fail "a server did not start"
}
port=$(free_port)
/usr/bin/python3 web/server.py build/web/site --port "$port" --log "$work/site.log" >"$work/server.log" 2>&1 &
server_pid=$!
await_serving "$work/server.log"
url="http://127.0.0.1:$port/index.html"

if ! browser run "$url" --script "$script" --start "$scene" --strict --trace "$work/web.trace" --timeout 300 \
    >"$work/console.txt"; then
  cat "$work/console.txt"
  fail "the page did not finish the script"
fi
diff -u "$work/native.trace" "$work/web.trace" || fail "the page's trace differs from the native trace"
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
: >"$work/promo.log"
if ! browser run "$url" --script web/test/feed.script --strict --promo "$promo" --data "$work/feed-data" \
    --trace "$work/web-feed.trace" --timeout 300 >"$work/console.txt"; then
  cat "$work/console.txt"
  fail "the page did not finish the script with the promotion server"
fi
diff -u "$work/native-feed.trace" "$work/web-feed.trace" ||
  fail "with the promotion server, the page's trace differs from the native trace"
for path in /zentrova_extra/universal/back_exit.xml /zentrova_extra/universal/start_universal_landscape.txt \
            /img/exit.png /img/thumb.png /img/ad.png; do
  if ! grep -q "^GET $path http://127.0.0.1:$port\$" "$work/promo.log"; then
    cat "$work/promo.log"
    fail "the page did not fetch $path from the promotion server"
  fi
done
grep -q "adImage.png pos=480,320 .*visible=1" "$work/web-feed.trace" || fail "the promotion panel is not on the page's main menu"
echo "test-web: with a promotion server on another origin, the page's trace equals the native trace"

# A promotion server of picture bombs (tiny PNGs whose headers claim 40000 x
# 40000): the page refuses them as the native game does, and goes on.
bomb_port=$(free_port)
bomb="http://127.0.0.1:$bomb_port"
/usr/bin/python3 web/promo_server.py --port "$bomb_port" --bomb --log "$work/bomb.log" >"$work/bomb-server.log" 2>&1 &
bomb_pid=$!
await_serving "$work/bomb-server.log"
build/default/lustrafel --headless --strict-assets --assets assets --promo-server "$bomb" \
  --data-dir "$work/bomb-data" --script web/test/feed.script --trace "$work/native-bomb.trace"
if ! browser run "$url" --script web/test/feed.script --strict --promo "$bomb" --data "$work/bomb-data" \
    --trace "$work/web-bomb.trace" --timeout 300 >"$work/console.txt"; then
  cat "$work/console.txt"
  fail "the page did not finish the script with a server of picture bombs"
fi
diff -u "$work/native-bomb.trace" "$work/web-bomb.trace" ||
  fail "with picture bombs, the page's trace differs from the native trace"
grep -q "GET /img/ad.png" "$work/bomb.log" || fail "the page did not fetch the bomb"
grep -q " log Promotion: .*adImage.png" "$work/web-bomb.trace" || fail "the page did not refuse the bomb"
echo "test-web: with picture bombs the page refuses them and plays on to the native trace"

# The game played in the canvas: it must draw and keep running.
shot() { # name, address, seconds, more options
  local name=$1 address=$2 after=$3
  shift 3
  browser shot "$address" "$shots/$name.png" --after "$after" "$@" >"$work/$name.console"
  if ! grep -q "first frame" "$work/$name.console" || grep -Eq "^exception:|Aborted" "$work/$name.console"; then
    cat "$work/$name.console"
    fail "the game in the page ($address) did not draw or stopped"
  fi
}
: >"$work/site.log"
shot main-menu "$url" 14
# A first visit: every file once, compressed; the offline copy is made of
# what the browser already holds ("not modified").
sent=$(awk '$3 == 200 {n += $4} END {print n}' "$work/site.log")
data_sent=$(awk '$2 == "/lustrafel.data" && $3 == 200 {print $4; exit}' "$work/site.log")
[[ -n $data_sent && $data_sent -lt $(stat -c %s build/web/site/lustrafel.data) ]] ||
  fail "the content pack was not sent compressed"
[[ $(awk '$3 == 200 {print $2}' "$work/site.log" | sort | uniq -d | wc -l) -eq 0 ]] ||
  { cat "$work/site.log"; fail "a file was sent twice in one visit"; }
shot main-menu-promotion "$url" 14 --hook "{\"promo\": \"$promo\"}"
shot hall "$url?start=$scene" 18
shot main-menu-bombs "$url" 14 --hook "{\"promo\": \"$bomb\"}"
browser shot "$url" "$shots/loading.png" --after 1.5 --slow >/dev/null # the loading card, before the first frame
shot portrait "$url" 5 --size 640x960

# The address names no promotion server, script or trace place for the shipped page.
: >"$work/promo.log"
shot address "$url?promo=$promo&script=$promo/test/script&trace=$promo/trace&seed=3" 8
[[ ! -s $work/promo.log ]] || { cat "$work/promo.log"; fail "the page followed its address to $promo"; }
echo "test-web: the page takes no promotion server, script or trace from its address"

if ! browser offline build/web/site --script "$script" --start "$scene" --strict --trace "$work/offline.trace" \
    --timeout 300 >"$work/offline.txt"; then
  cat "$work/offline.txt"
  fail "the page did not play from its offline copy"
fi
diff -u "$work/native.trace" "$work/offline.trace" || fail "offline, the page's trace differs from the native trace"
grep -q "^installability errors: 0 " "$work/offline.txt" || { cat "$work/offline.txt"; fail "the site is not installable"; }
first=$(sed -n 's/^offline: first frame \([0-9]*\) ms.*/\1/p' "$work/offline.txt")
echo "test-web: installable; a new build replaces the offline copy; offline the page plays to the native trace; first frame ${first} ms from the offline copy"

browser touch "$url" "$shots/touch.png" --trace "$work/touch.trace" --size 1200x640 >"$work/touch.txt" ||
  { cat "$work/touch.txt"; fail "touches did not play the hall"; }
grep '^touch:' "$work/touch.txt" | sed 's/^/test-web: /'
browser privacy "$url" "$shots/privacy-gate.png" >"$work/privacy.txt" ||
  { cat "$work/privacy.txt"; fail "the privacy link did not lead to the site's privacy page"; }
grep '^privacy:' "$work/privacy.txt" | sed 's/^/test-web: /'
browser thanks "$url" "$shots/thanks.png" >"$work/thanks.txt" ||
  { cat "$work/thanks.txt"; fail "the exit panel's Yes did not leave the thanks card"; }
echo "test-web: the exit panel's Yes leaves the thanks card"
echo "test-web: a first visit sends $((sent / 1024)) KB (gzip); screenshots in $shots"
