#!/usr/bin/env bash
# Installs every Debian package Kaleidra needs to build, test and run; quick when all is present.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-multimedia-dev libgl-dev
  qt6-image-formats-plugins qt6-translations-l10n qt6-l10n-tools
  fonts-ipafont-gothic
  xvfb openbox xdotool x11-utils imagemagick python3
  libgtest-dev libgmock-dev libbenchmark-dev
  desktop-file-utils libxml2-utils shared-mime-info dpkg-dev
  clang-14 libclang-rt-14-dev
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
