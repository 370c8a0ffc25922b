#!/usr/bin/env bash
# Checks the sources' formatting, builds everything and runs the whole test
# suite: the default build, the sanitizer build, a minute of random play
# under the sanitizers, the fuzz targets for a short fixed time, a windowed
# smoke run under Xvfb, and the browser build's test (it installs Emscripten and Chromium and builds the
# libraries from their Debian sources the first time).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
scripts/check-format.sh
jobs=$(nproc)

cmake --preset default
cmake --build --preset default -j "$jobs"
ctest --preset default -j "$jobs"

cmake --preset asan
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs"
# Random play under the sanitizers for a fixed minute, seed after seed.
LUSTRAFEL=build/asan/lustrafel scripts/monkey.sh 60 30

if [[ -x scripts/fuzz.sh ]]; then scripts/fuzz.sh; fi
if [[ -x scripts/smoke-window.sh ]]; then scripts/smoke-window.sh build/default/lustrafel; fi
JOBS=$jobs scripts/test-web.sh
echo "test.sh: all passed"
