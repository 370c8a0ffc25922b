#!/usr/bin/env bash
# Builds the libraries the browser build links, from the Debian source
# packages unpacked by scripts/install-web-deps.sh, with Emscripten, into
# build/web-deps/prefix. A library already installed there is skipped.
#   scripts/build-web-deps.sh [LIBRARY...]   (default: all, in dependency order)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
src=$root/build/web-src
work=$root/build/web-deps
prefix=$work/prefix
jobs=${JOBS:-4}
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs} # emcc's JavaScript tools need acorn
export EMCC_CORES=$jobs
mkdir -p "$prefix/lib" "$prefix/include"

dir_of() { ls -d "$src/$1"-*/ | head -n1; }

cmake_lib() { # name, source folder, cmake options...
  local name=$1 dir=$2; shift 2
  if [[ -f $work/$name.done ]]; then return; fi
  echo "build-web-deps: $name"
  local start=$SECONDS
  emcmake cmake -S "$dir" -B "$work/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@" >"$work/$name.log" 2>&1 || { tail -30 "$work/$name.log"; exit 1; }
  nice -n 19 cmake --build "$work/$name" -j "$jobs" >>"$work/$name.log" 2>&1 || { tail -30 "$work/$name.log"; exit 1; }
  cmake --install "$work/$name" >>"$work/$name.log" 2>&1
  echo "$((SECONDS - start))" >"$work/$name.done"
  echo "build-web-deps: $name took $((SECONDS - start)) s"
}

build_zlib() { # the Debian sources lack the Windows files zlib's CMake script names
  if [[ -f $work/zlib.done ]]; then return; fi
  echo "build-web-deps: zlib"
  local start=$SECONDS dir objs=()
  dir=$(dir_of zlib)
  mkdir -p "$work/zlib"
  cp "$dir/zconf.h.in" "$work/zlib/zconf.h"
  for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees trees \
           uncompr zutil; do
    nice -n 19 emcc -O2 -DHAVE_UNISTD_H -DHAVE_STDARG_H -I"$work/zlib" -c "$dir/$f.c" -o "$work/zlib/$f.o"
    objs+=("$work/zlib/$f.o")
  done
  emar rcs "$prefix/lib/libz.a" "${objs[@]}"
  cp "$dir/zlib.h" "$work/zlib/zconf.h" "$prefix/include/"
  echo "$((SECONDS - start))" >"$work/zlib.done"
  echo "build-web-deps: zlib took $((SECONDS - start)) s"
}
build_png() {
  cmake_lib png "$(dir_of libpng1.6)" -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DZLIB_ROOT="$prefix" -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
}
build_freetype() {
  # With the zlib above (its own copy of zlib would clash with it at link time).
  cmake_lib freetype "$(dir_of freetype)" -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON -DZLIB_LIBRARY="$prefix/lib/libz.a" \
    -DZLIB_INCLUDE_DIR="$prefix/include"
}
build_sdl2() {
  cmake_lib sdl2 "$(dir_of libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF \
    -DSDL_THREADS=OFF
}
build_sdl2_image() {
  cmake_lib sdl2_image "$(dir_of libsdl2-image)" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
    -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=OFF \
    -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_AVIF=OFF \
    -DSDL2_DIR="$prefix/lib/cmake/SDL2" -DPNG_PNG_INCLUDE_DIR="$prefix/include" \
    -DPNG_LIBRARY="$prefix/lib/libpng16.a" -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
}
build_sdl2_mixer() {
  cmake_lib sdl2_mixer "$(dir_of libsdl2-mixer)" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
    -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF \
    -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON \
    -DSDL2MIXER_MP3_MPG123=OFF -DSDL2MIXER_WAVE=ON -DSDL2_DIR="$prefix/lib/cmake/SDL2"
}
build_sdl2_ttf() {
  cmake_lib sdl2_ttf "$(dir_of libsdl2-ttf)" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF \
    -DSDL2_DIR="$prefix/lib/cmake/SDL2" -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2" \
    -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a" -Dfreetype_DIR="$prefix/lib/cmake/freetype"
}
build_jansson() { cmake_lib jansson "$(dir_of jansson)" -DJANSSON_BUILD_DOCS=OFF -DJANSSON_WITHOUT_TESTS=ON -DJANSSON_EXAMPLES=OFF; }
build_tinyxml2() { cmake_lib tinyxml2 "$(dir_of tinyxml2)" -Dtinyxml2_BUILD_TESTING=OFF; }

libs=("$@")
[[ ${#libs[@]} -gt 0 ]] || libs=(zlib png freetype sdl2 sdl2_image sdl2_mixer sdl2_ttf jansson tinyxml2)
for lib in "${libs[@]}"; do "build_$lib"; done
