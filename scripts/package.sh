#!/usr/bin/env bash
# Builds the Debian package of the desktop game: a release build of the
# program alone (no tests, no benchmarks), then CPack. The package lands in
# build/package/ as lustrafel_VERSION_ARCH.deb; install it with
#   sudo apt-get install ./build/package/lustrafel_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

out=build/package
cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUSTRAFEL_TESTS=OFF -DLUSTRAFEL_BENCH=OFF >/dev/null
cmake --build "$out" -j "$(nproc)" --target lustrafel lustrafel_docs
rm -f "$out"/lustrafel_*.deb
(cd "$out" && cpack -G DEB >/dev/null)
deb=$(ls "$out"/lustrafel_*.deb)
echo "package.sh: $deb ($(du -h "$deb" | cut -f1))"
dpkg-deb --field "$deb" Package Version Architecture Installed-Size Depends
