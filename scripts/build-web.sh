#!/usr/bin/env bash
# Builds the game for the browser into build/web/site: installs Emscripten
# and the Debian sources it needs (scripts/install-web-deps.sh), builds the
# libraries from those sources (scripts/build-web-deps.sh), then the game
# with the content pack preloaded. Serve it with scripts/serve-web.sh.
#   JOBS=N   parallel jobs (default 4)
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-4}
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs} # emcc's JavaScript tools need acorn
export EMSDK_PYTHON=${EMSDK_PYTHON:-/usr/bin/python3} # Debian's emcc wants Debian's Python
export EMCC_CORES=$jobs

scripts/install-web-deps.sh libsdl2 libsdl2-image libsdl2-mixer libsdl2-ttf freetype libpng1.6 zlib
JOBS=$jobs scripts/build-web-deps.sh

start=$SECONDS
emcmake cmake -S web -B build/web -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DLUSTRAFEL_WEB_DEPS="$PWD/build/web-deps/prefix" >/dev/null
nice -n 19 cmake --build build/web -j "$jobs"
site=build/web/site
mkdir -p "$site"
cp build/web/lustrafel.js build/web/lustrafel.wasm build/web/lustrafel.data web/index.html web/lustrafel-page.js "$site/"
echo "build-web: the game took $((SECONDS - start)) s; the page is in $site"
