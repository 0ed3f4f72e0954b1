#!/usr/bin/env bash
# Fails when a shipped level, prop template or world asset differs from what
# the level generators in tools/levels write (a hand edit, or a generator or
# curated.json change whose output was not regenerated), or when a level is
# shipped that the generators do not make.
#
# This checks the deterministic generation step only: the hints in
# assets/Hint are the level solver's strokes (tools/levels/curate_levels.py,
# tools/solver/regenerate.sh --write-hints) and are not compared here.
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
export PYTHONDONTWRITEBYTECODE=1
python3 tools/levels/make_props.py --out "$out" >/dev/null
python3 tools/levels/make_levels.py --out "$out" >/dev/null
python3 tools/levels/generate_levels.py --out "$out" >/dev/null
status=0
for dir in Levels Prefabs Worlds; do
  while IFS= read -r f; do
    rel=${f#"$out"/}
    if ! cmp -s "$f" "assets/$rel"; then
      echo "assets/$rel differs from what tools/levels writes; run the generators again" >&2
      status=1
    fi
  done < <(find "$out/$dir" -type f -name '*.json' | sort)
done
# Every shipped level comes from a generator.
while IFS= read -r f; do
  name=$(basename "$f")
  if [ ! -f "$out/Levels/$name" ]; then
    echo "assets/Levels/$name is made by no generator in tools/levels" >&2
    status=1
  fi
done < <(find assets/Levels -maxdepth 1 -name 'Level*.json' | sort)
[ "$status" -eq 0 ] && echo "levels: every level, prop template and world matches its generator"
exit "$status"
