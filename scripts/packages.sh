#!/usr/bin/env bash
# The one list of Debian packages the project needs, and the installer that
# both scripts/run and scripts/test call. Only missing packages are installed.
# Qt Multimedia's GStreamer backend builds its players from the elements of
# the base and good plugin sets; without them it cannot be made at all.
set -euo pipefail

MENULOOM_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  clang libclang-rt-14-dev
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev libgl-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav
  qt6-webengine-dev
  zlib1g-dev libjpeg-dev
  googletest libgtest-dev libbenchmark-dev
  xvfb xauth x11-utils libx11-dev libxfixes-dev
  fonts-liberation2 fontconfig
  xorriso genisoimage p7zip-full
)

menuloom_install_packages() {
  local missing=()
  local p
  for p in "${MENULOOM_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  if [ ${#missing[@]} -eq 0 ]; then
    return 0
  fi
  echo "Installing missing packages: ${missing[*]}"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update
  $sudo apt-get install -y --no-install-recommends "${missing[@]}"
}
