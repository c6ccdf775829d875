#!/usr/bin/env bash
# The one install step shared by ./run, ./test and CI. Idempotent: installs only what is missing.
set -euo pipefail
PACKAGES=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-serialport-dev
  libsodium-dev libmosquitto-dev mosquitto mosquitto-clients
  fonts-wqy-microhei qt6-translations-l10n
  python3-serial python3-serial-asyncio python3-pymodbus
  xvfb xauth x11-apps imagemagick poppler-utils openssl
  g++-mingw-w64-x86-64-posix
  lintian file
)
# fuzz/run also needs clang and its fuzzing runtime; bench/run measures against mbpoll.
if [ "${1:-}" = "--fuzz" ]; then
  PACKAGES+=(clang-14 libclang-rt-14-dev)
fi
if [ "${1:-}" = "--bench" ]; then
  PACKAGES+=(mbpoll)
fi
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
