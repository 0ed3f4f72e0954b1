#!/usr/bin/env bash
# Installs the Debian packages that Inkshield needs to build, run and test.
# Idempotent: only packages that are missing are installed.
#   bash scripts/install-deps.sh        the native game and its tests
#   bash scripts/install-deps.sh --web  the browser build's toolchain
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config clang-format
  libbox2d-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libsdl2-image-dev
  libsqlite3-dev nlohmann-json3-dev libcurl4-openssl-dev libcpp-httplib-dev zlib1g-dev
  libsystemd-dev dbus-daemon
  libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev
  fonts-comfortaa xvfb xauth
  clang libclang-rt-dev
  # Only for tools/fonts/subset_cjk.py, which cuts the shipped CJK fonts down to what the translations use.
  fonts-noto-cjk python3-fonttools
  # tools/levels/picture_overlap.py (the level pictures' overlap, a test) reads the pictures.
  python3-pil python3-numpy
)
# The browser build (bash scripts/web.sh, which asks for these with --web):
# Debian's emscripten, chromium for the browser test, and what builds the
# libraries from Debian's source packages (dpkg-source; tclsh for SQLite's
# one-file source), and zopfli, which packs the site's gzip copies.
if [ "${1:-}" = "--web" ]; then
  PACKAGES=(emscripten chromium dpkg-dev tcl python3 ca-certificates zopfli)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
