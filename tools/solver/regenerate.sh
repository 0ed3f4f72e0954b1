#!/usr/bin/env bash
# Regenerates the solver's report (assets/Levels/solver_report.json) and the
# hints (assets/Hint/LevelN.json) of every shipped level in one go:
#
#   tools/solver/regenerate.sh                 every level in assets/Levels
#   tools/solver/regenerate.sh --levels 1-10   extra options go to inkshield_solver
#
# Builds the solver in Release into build-release/ when needed. Only levels
# that get a robust stroke have their hint rewritten; the exit status is 1
# when some level got none (the report says why).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$root/build-release"
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DINK_TESTS=OFF -DINK_BENCH=OFF
fi
cmake --build "$build" --target inkshield_solver -j "$(nproc)"
exec "$build/tools/solver/inkshield_solver" --write-hints --report "$root/assets/Levels/solver_report.json" "$@"
