#!/usr/bin/env bash
# Builds and runs the probe that weighs the two ways to the browser: the SDL
# family built for it (sdl) and a canvas back end of our own (canvas). Needs
# the libraries of scripts/build-web-deps.sh. Prints each page's files and
# the probe's console lines (first frame, main-thread time per frame).
set -euo pipefail
cd "$(dirname "$0")/../.."
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs} EMSDK_PYTHON=${EMSDK_PYTHON:-/usr/bin/python3}
out=build/web-probe
prefix=build/web-deps/prefix
mkdir -p "$out/files/probe" "$out/sdl" "$out/canvas"
cp assets/misc/camera.png "$out/files/probe/picture.png"
cp assets/sounds/completion.mp3 "$out/files/probe/sound.mp3"
cp assets/misc/coins/fonts/ARLRDBD_0.TTF "$out/files/probe/font.ttf"
for way in sdl canvas; do cp web/probe/probe.html "$out/$way/index.html"; done

start=$SECONDS
nice -n 19 em++ -std=c++20 -O2 web/probe/probe_sdl.cpp -I"$prefix/include" -o "$out/sdl/probe.js" \
  "$prefix"/lib/{libSDL2_ttf,libfreetype,libSDL2_image,libpng16,libSDL2_mixer,libSDL2,libz}.a \
  --preload-file "$out/files/probe@probe" -sALLOW_MEMORY_GROWTH \
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@web/platform/library-funcs.txt
echo "probe: sdl built in $((SECONDS - start)) s"
start=$SECONDS
nice -n 19 em++ -std=c++20 -O2 web/probe/probe_canvas.cpp -o "$out/canvas/probe.js" \
  --preload-file "$out/files/probe/picture.png@probe/picture.png" \
  --preload-file "$out/files/probe/sound.mp3@probe/sound.mp3" -sEXPORTED_RUNTIME_METHODS=FS -sFORCE_FILESYSTEM
echo "probe: canvas built in $((SECONDS - start)) s"

for way in sdl canvas; do
  echo "== $way"
  for f in "$out/$way"/probe.*; do echo "$(basename "$f") $(stat -c %s "$f") bytes, $(gzip -9c "$f" | wc -c) gzipped"; done
  port=$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  /usr/bin/python3 web/server.py "$out/$way" --port "$port" >/dev/null 2>&1 &
  server=$!
  sleep 1
  /usr/bin/python3 web/browser.py shot "http://127.0.0.1:$port/index.html" "$out/$way.png" --after 12 | grep '^probe' || true
  kill "$server"
done
