#!/usr/bin/env bash
# Builds the game for the browser into build/web/site: installs Emscripten
# and the Debian sources it needs (scripts/install-web-deps.sh), builds the
# libraries from those sources (scripts/build-web-deps.sh), the scene picture
# table in the desktop build (build/default), then the game
# with the content pack preloaded, and puts the site together: the page, the
# program, the pack, the web app manifest and its icons, the privacy page and
# the service worker, whose cache is named after a hash of the site's files
# (so that a new build replaces what browsers keep). Serve it with
# scripts/serve-web.sh.
#   JOBS=N                   parallel jobs (default 4)
#   LUSTRAFEL_PROMO_SERVER=URL  the site's promotion server (none by default);
#                            the page takes it from the site, never from its address
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-4}
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs} # emcc's JavaScript tools need acorn
export EMSDK_PYTHON=${EMSDK_PYTHON:-/usr/bin/python3} # Debian's emcc wants Debian's Python
export EMCC_CORES=$jobs

scripts/install-web-deps.sh libsdl2 libsdl2-image libsdl2-mixer libsdl2-ttf freetype libpng1.6 zlib
JOBS=$jobs scripts/build-web-deps.sh

start=$SECONDS
# The scene picture table comes from the desktop build, which builds each scene to list it.
cmake --preset default >/dev/null
nice -n 19 cmake --build --preset default -j "$jobs" --target lustrafel_scene_pictures
emcmake cmake -S web -B build/web -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DLUSTRAFEL_WEB_DEPS="$PWD/build/web-deps/prefix" \
  -DLUSTRAFEL_SCENE_PICTURES="$PWD/build/default/generated/ScenePictures.cpp" >/dev/null
nice -n 19 cmake --build build/web -j "$jobs"
site=build/web/site
rm -rf "$site"
mkdir -p "$site/icons"
cp build/web/lustrafel.js build/web/lustrafel.wasm build/web/lustrafel.data web/index.html web/lustrafel-page.js \
  web/manifest.webmanifest packaging/privacy.html "$site/"
for size in 32 48 128 256 512; do
  cp "packaging/icons/hicolor/${size}x${size}/apps/com.zentrova.Lustrafel.png" "$site/icons/icon-$size.png"
done
promo=${LUSTRAFEL_PROMO_SERVER:-}
if [[ -n $promo && ! $promo =~ ^https?://[A-Za-z0-9.:_\[\]-]+(/[A-Za-z0-9._~/%-]*)?$ ]]; then
  echo "build-web: LUSTRAFEL_PROMO_SERVER must be an http or https address, not $promo" >&2
  exit 2
fi
printf 'window.lustrafelConfig = {promoServer: "%s"};\n' "$promo" >"$site/lustrafel-config.js"
files=(index.html lustrafel-config.js lustrafel-page.js lustrafel.js lustrafel.wasm lustrafel.data
       manifest.webmanifest privacy.html icons/icon-32.png icons/icon-48.png icons/icon-128.png
       icons/icon-256.png icons/icon-512.png)
version=$({ (cd "$site" && cat "${files[@]}"); cat web/sw.js; } | sha256sum | cut -c1-16)
list=$(printf '"%s", ' "${files[@]}")
sed -e "s|@VERSION@|$version|" -e "s|@FILES@|${list%, }|" web/sw.js >"$site/sw.js"
echo "$version" >"$site/version.txt"
echo "build-web: the game took $((SECONDS - start)) s; the page is in $site"
