#!/usr/bin/env bash
# Installs what is missing, builds the game into build/ and starts it.
# Extra arguments go to the game (e.g. --level 5).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DINK_SANITIZE=OFF >/dev/null
cmake --build build --target inkshield
exec ./build/inkshield "$@"
