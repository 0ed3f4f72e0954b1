#!/usr/bin/env bash
# Fails when a shipped scene or screen template differs from what its
# generator in tools/scenes writes (a hand edit, or a generator change whose
# output was not regenerated).
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for gen in tools/scenes/make_*_scene.py; do
  INK_ASSETS_OUT="$out" PYTHONDONTWRITEBYTECODE=1 python3 "$gen" >/dev/null
done
status=0
while IFS= read -r f; do
  rel=${f#"$out"/}
  if ! cmp -s "$f" "assets/$rel"; then
    echo "assets/$rel differs from what tools/scenes writes; run the generators again" >&2
    status=1
  fi
done < <(find "$out" -type f | sort)
[ "$status" -eq 0 ] && echo "scenes: every scene asset matches its generator"
exit "$status"
