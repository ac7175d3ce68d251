#!/usr/bin/env bash
# The one list of Debian packages the project needs, and the installer that
# both scripts/run and scripts/test call. Only missing packages are installed.
# Qt Multimedia's GStreamer backend builds its players from the elements of
# the base and good plugin sets; without them it cannot be made at all.
# The bad set brings the MPEG program stream demuxer and video parsers
# (MPEG-1 and MPEG-2 ".mpg" files as ffmpeg writes them).
# The media tests start a sound server of their own (PulseAudio on a null
# sink, read back with its utilities) and write their movies with ffmpeg.
# Window opacity shows only through a compositing manager: the fade tests
# run xcompmgr on their X server. The bare-system test serves a site over
# https with openssl and trusts its authority with NSS's certutil.
set -euo pipefail

MENULOOM_PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache
  clang libclang-rt-14-dev
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev libgl-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav
  gstreamer1.0-plugins-bad
  pulseaudio pulseaudio-utils ffmpeg sox
  qt6-webengine-dev
  zlib1g-dev libjpeg-dev libuemf-dev libzstd-dev libfontconfig-dev
  googletest libgtest-dev libbenchmark-dev
  xvfb xauth x11-utils libx11-dev libxfixes-dev libxtst6 openbox xcompmgr
  fonts-liberation2 fontconfig
  xorriso genisoimage p7zip-full
  patchelf debootstrap icu-devtools openssl libnss3-tools
  nodejs
)

# Packages that count as present when their command is: another Node.js
# build (such as one that brings its own npm) conflicts with Debian's npm.
MENULOOM_COMMAND_PACKAGES=(npm)

# The Flash emulator that plays the Flash movies of a menu: one pinned npm
# package, checked against the checksum kept beside this script. The build
# carries its files inside the program; nothing is fetched at run time.
MENULOOM_FLASH_ENGINE_PACKAGE="@ruffle-rs/ruffle@0.6.0"
MENULOOM_FLASH_ENGINE_TARBALL="ruffle-rs-ruffle-0.6.0.tgz"

menuloom_install_packages() {
  local missing=()
  local p
  for p in "${MENULOOM_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  for p in "${MENULOOM_COMMAND_PACKAGES[@]}"; do
    if ! command -v "$p" >/dev/null 2>&1; then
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

# menuloom_fetch_flash_engine BUILD_DIR: the emulator's files unpacked into
# BUILD_DIR/flash-engine/package. The package is fetched once into the
# user's cache folder (outside the source tree) and checked against
# scripts/flash-engine.sha256 every time before it is unpacked; a package
# whose checksum differs is refused (exit status 2) and nothing is unpacked.
menuloom_fetch_flash_engine() {
  local build="$1"
  local scripts
  scripts="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
  local cache="${XDG_CACHE_HOME:-$HOME/.cache}/menuloom/npm"
  local tarball="$cache/$MENULOOM_FLASH_ENGINE_TARBALL"
  local target="$build/flash-engine"
  local expected
  expected="$(awk -v f="$MENULOOM_FLASH_ENGINE_TARBALL" '$2 == f { print $1 }' "$scripts/flash-engine.sha256")"
  if [ -z "$expected" ]; then
    echo "No checksum for $MENULOOM_FLASH_ENGINE_TARBALL in $scripts/flash-engine.sha256" >&2
    return 2
  fi
  if [ -f "$target/package/.sha256" ] && [ "$(cat "$target/package/.sha256")" = "$expected" ]; then
    return 0
  fi
  mkdir -p "$cache"
  if [ ! -f "$tarball" ]; then
    echo "Fetching the Flash emulator $MENULOOM_FLASH_ENGINE_PACKAGE"
    local part
    part="$(mktemp -d "$cache/fetch.XXXXXX")"
    if ! (cd "$part" && npm pack --silent "$MENULOOM_FLASH_ENGINE_PACKAGE" >/dev/null); then
      rm -rf "$part"
      echo "The Flash emulator $MENULOOM_FLASH_ENGINE_PACKAGE could not be fetched with npm" >&2
      return 1
    fi
    mv "$part/$MENULOOM_FLASH_ENGINE_TARBALL" "$tarball"
    rm -rf "$part"
  fi
  local actual
  actual="$(sha256sum "$tarball" | awk '{ print $1 }')"
  if [ "$actual" != "$expected" ]; then
    echo "Refused: $tarball has the SHA-256 checksum $actual, not $expected as" \
         "scripts/flash-engine.sha256 says. Remove it to fetch it again." >&2
    return 2
  fi
  rm -rf "$target.new"
  mkdir -p "$target.new"
  tar -xzf "$tarball" -C "$target.new"
  echo "$expected" >"$target.new/package/.sha256"
  rm -rf "$target"
  mv "$target.new" "$target"
}

# Run as a program: "packages.sh flash-engine BUILD_DIR" (the build calls it
# so when it finds the emulator missing).
if [ "${BASH_SOURCE[0]}" = "$0" ] && [ "${1:-}" = "flash-engine" ]; then
  menuloom_fetch_flash_engine "$2"
fi
