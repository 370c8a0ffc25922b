#!/usr/bin/env bash
# Installs the Debian packages Lustrafel needs to build, run and test.
#   scripts/install-deps.sh            build, game and tests
#   scripts/install-deps.sh --content  also what regenerating the content pack needs
# Works as root or through sudo; installs nothing that is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev
  libjansson-dev libcurl4-openssl-dev libtinyxml2-dev libdeflate-dev libpng-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev libstb-dev
  clang libclang-rt-14-dev clang-format
  xvfb xauth xdotool
  fonts-dejavu-core
  default-jdk-headless
  desktop-file-utils appstream dpkg-dev file lintian man-db python3
)
content_packages=(python3 python3-pil python3-numpy festival festvox-us-slt-hts sox libsox-fmt-mp3 lame
  fonts-comic-neue pocketsphinx pocketsphinx-en-us optipng)

if [[ "${1:-}" == "--content" ]]; then
  packages+=("${content_packages[@]}")
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [[ ${#missing[@]} -eq 0 ]]; then
  echo "install-deps: everything is already installed"
  exit 0
fi

if [[ $(id -u) -eq 0 ]]; then
  SUDO=()
else
  SUDO=(sudo)
fi

echo "install-deps: installing ${missing[*]}"
"${SUDO[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${SUDO[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
