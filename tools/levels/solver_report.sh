#!/usr/bin/env bash
# Plays every shipped level with the level solver and writes its report beside
# the levels (assets/Levels/solver_report.json), then prints the per-group
# averages. The hints are left as they are.
#
#   bash tools/levels/solver_report.sh [path/to/inkshield_solver]
set -euo pipefail
cd "$(dirname "$0")/../.."
solver="${1:-build/tools/solver/inkshield_solver}"
if [ ! -x "$solver" ]; then
  echo "no solver at $solver: build it with  cmake --build build --target inkshield_solver" >&2
  exit 2
fi
"$solver" --levels 1-230 --seeds 20 --report assets/Levels/solver_report.json
python3 tools/levels/group_report.py assets/Levels/solver_report.json || true
