#!/usr/bin/env bash
# Builds the Debian package from a build folder into a scratch folder and
# checks what apt will see: the runtime dependencies, the installed layout,
# the version, and Debian's own checker, lintian, with no error or warning.
#   package-test.sh BUILD_DIR APP_ID
set -euo pipefail
build=$1 id=$2

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "package-test: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$scratch" >"$scratch/cpack.log" 2>&1) || { cat "$scratch/cpack.log" >&2; fail "cpack failed"; }
deb=$(ls "$scratch"/lustrafel_*.deb)
depends=$(dpkg-deb --field "$deb" Depends)
for p in libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-mixer-2.0-0 libsdl2-ttf-2.0-0 libcurl4 libjansson4 \
         libtinyxml2-9 fonts-dejavu-core; do
  grep -Eq "(^|, )$p( |,|$)" <<<"$depends" || fail "the package does not depend on $p (Depends: $depends)"
done
[[ $(dpkg-deb --field "$deb" Section) == games ]] || fail "the package is not in the games section"
dpkg-deb --contents "$deb" | awk '{print $6}' >"$scratch/files"
for f in ./usr/games/lustrafel ./usr/share/lustrafel/LICENSE ./usr/share/applications/$id.desktop \
         ./usr/share/metainfo/$id.metainfo.xml ./usr/share/icons/hicolor/256x256/apps/$id.png \
         ./usr/share/man/man6/lustrafel.6.gz ./usr/share/doc/lustrafel/copyright \
         ./usr/share/doc/lustrafel/changelog.gz ./usr/share/lintian/overrides/lustrafel; do
  grep -qxF "$f" "$scratch/files" || fail "the package has no $f"
done
if grep -v -E '^\./(usr/|usr/(games|share)/.*)?$' "$scratch/files" >&2; then fail "files outside /usr/games and /usr/share"; fi

# One version, the build's: the package, the program and the changelog say the same.
version=$(dpkg-deb --field "$deb" Version)
dpkg-deb -x "$deb" "$scratch/root"
[[ $("$scratch/root/usr/games/lustrafel" --version) == "lustrafel $version" ]] ||
  fail "lustrafel --version does not print the package's version $version"
zcat "$scratch/root/usr/share/doc/lustrafel/changelog.gz" | head -n 1 | grep -qF "lustrafel ($version)" ||
  fail "the changelog's last entry is not for $version"

# Debian's checker: errors and warnings fail; info and pedantic notes are shown.
command -v lintian >/dev/null || fail "lintian is not installed (scripts/install-deps.sh installs it)"
lintian --info --pedantic "$deb" >"$scratch/lintian.log" 2>&1 || true
if grep -E '^[EW]: ' "$scratch/lintian.log" >&2; then fail "lintian reports errors or warnings"; fi
if grep -E '^[IP]: ' "$scratch/lintian.log"; then :; fi
echo "package-test: ok ($(du -h "$deb" | cut -f1); Depends: $depends)"
