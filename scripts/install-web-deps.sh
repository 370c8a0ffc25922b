#!/usr/bin/env bash
# Installs what the browser build needs: Emscripten and Chromium from Debian,
# and the Debian source packages of the libraries built for the browser
# (unpacked under build/web-src). Adds a deb-src entry for the configured
# Debian mirror when there is none. Works as root or through sudo.
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ $(id -u) -eq 0 ]]; then SUDO=(); else SUDO=(sudo); fi

sources=/etc/apt/sources.list.d/lustrafel-web-src.sources
if ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ && ! grep -qs '^deb-src' /etc/apt/sources.list; then
  echo "install-web-deps: adding a deb-src entry"
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
  # The mirror the binary packages come from (its first entry, not the security one).
  mirror=$(awk '/^URIs:/ && $2 !~ /security/ {print $2; exit}' /etc/apt/sources.list.d/*.sources 2>/dev/null || true)
  if [[ -z "$mirror" ]]; then
    mirror=$(awk '$1 == "deb" {for (i = 2; i <= NF; i++) if ($i ~ /^https?:/ && $i !~ /security/) {print $i; exit}}' \
      /etc/apt/sources.list 2>/dev/null || true)
  fi
  mirror=${mirror:-http://deb.debian.org/debian}
  printf 'Types: deb-src\nURIs: %s\nSuites: %s %s-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "$mirror" "$codename" "$codename" \
    | "${SUDO[@]}" tee "$sources" >/dev/null
  fresh=1
fi

packages=(emscripten chromium dpkg-dev python3)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [[ ${#missing[@]} -gt 0 || -n "${fresh:-}" ]]; then
  "${SUDO[@]}" apt-get update -q
fi
if [[ ${#missing[@]} -gt 0 ]]; then
  DEBIAN_FRONTEND=noninteractive "${SUDO[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# Source packages built with emcc (only the ones not unpacked yet).
mkdir -p build/web-src
cd build/web-src
for src in jansson tinyxml2 "$@"; do
  if ! ls -d "$src"-*/ >/dev/null 2>&1; then
    apt-get source -q --download-only "$src" 2>/dev/null || apt-get source -q --download-only "$src"
    dpkg-source -x --no-check "$src"_*.dsc
  fi
done
