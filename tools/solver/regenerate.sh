#!/usr/bin/env bash
# Plays every shipped level with the level solver and rewrites its report
# beside the levels (assets/Levels/solver_report.json), then prints the
# per-group numbers:
#
#   tools/solver/regenerate.sh                         every level, hints kept
#   tools/solver/regenerate.sh --write-hints           and rewrite the hints of robust levels
#   tools/solver/regenerate.sh --levels 1-10 --jobs 4  extra options go to inkshield_solver
#
# Builds the solver in Release into build-release/ when needed. The report
# also plays each level's shipped hint under the same seeds, the level tests'
# seeds and 100 fresh seeds (with --write-hints a hint that loses too many is
# made sturdier). The exit status is 1 when some level got no robust stroke or
# its shipped hint wins too few seeds (the report says which). A full run
# takes about 30 minutes with 15 workers; to re-check only the hints, run
# inkshield_solver --sturdy-hints --report assets/Levels/solver_report.json.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$root/build-release"
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DINK_TESTS=OFF -DINK_BENCH=OFF
fi
cmake --build "$build" --target inkshield_solver -j "$(nproc)"
status=0
"$build/tools/solver/inkshield_solver" --seeds 20 --report "$root/assets/Levels/solver_report.json" "$@" || status=$?
python3 "$root/tools/levels/group_report.py" "$root/assets/Levels/solver_report.json" || true
exit "$status"
