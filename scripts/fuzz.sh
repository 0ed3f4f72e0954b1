#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, ASan + UBSan) into
# build-fuzz/ and runs each from its committed seed corpus for a bounded time,
# all at once. Inputs that once crashed (fuzz/regressions/<target>) are
# replayed first. A crash fails the run; its input is left in
# build-fuzz/crashes/<target>/ to be added to fuzz/regressions.
# FUZZ_SECONDS sets the time per target (default 60).
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: clang++ not found; fuzz targets skipped"
  exit 0
fi
seconds=${FUZZ_SECONDS:-60}
jobs=$(nproc 2>/dev/null || echo 2)
launcher=()
if command -v ccache >/dev/null 2>&1; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache); fi
cmake -S fuzz -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_COMPILER=clang "${launcher[@]}" >/dev/null
cmake --build build-fuzz -j "$jobs"
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
targets=(level_asset hint_asset input_timeline)
status=0
for t in "${targets[@]}"; do
  if compgen -G "fuzz/regressions/$t/*" >/dev/null; then
    build-fuzz/fuzz_$t -runs=0 fuzz/regressions/$t/* >"build-fuzz/$t-regressions.log" 2>&1 ||
      { echo "fuzz: $t crashes on a regression input"; tail -40 "build-fuzz/$t-regressions.log"; status=1; }
  fi
done
pids=()
for t in "${targets[@]}"; do
  mkdir -p "build-fuzz/crashes/$t" "build-fuzz/corpus/$t"
  # New inputs go to a scratch corpus; the committed seeds are read only.
  build-fuzz/fuzz_$t -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -max_len=65536 \
    -artifact_prefix="build-fuzz/crashes/$t/" "build-fuzz/corpus/$t" "fuzz/corpus/$t" \
    >"build-fuzz/$t.log" 2>&1 &
  pids+=($!)
done
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  if ! wait "${pids[$i]}"; then
    echo "fuzz: $t found a crash (input in build-fuzz/crashes/$t/)"
    tail -40 "build-fuzz/$t.log"
    status=1
  fi
  # The figures: executions and corpus size of the run.
  grep -E "^#[0-9]+ +DONE|^Done [0-9]+ runs" "build-fuzz/$t.log" | sed "s/^/fuzz: $t: /" || true
  echo "fuzz: $t: corpus $(find "build-fuzz/corpus/$t" "fuzz/corpus/$t" -type f | wc -l) files"
done
exit $status
