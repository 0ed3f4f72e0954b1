#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer under AddressSanitizer and
# UndefinedBehaviorSanitizer into build-fuzz/ (the game's own libraries,
# instrumented) and runs each target for a bounded time from its committed
# seed corpus (fuzz/corpus/<target>). Inputs that once crashed a target
# (fuzz/regressions/<target>) are replayed first.
#
# New corpus entries go to a scratch folder (build-fuzz/corpus/<target>), not
# the tree. A crash, leak, timeout or memory blow-up fails the run and prints
# the path of its reproducer (build-fuzz/crashes/<target>/...); once mended,
# the input belongs in fuzz/regressions/<target>/, which the test suite also
# replays.
#
#   FUZZ_SECONDS   time per target in seconds (default 60)
#   FUZZ_TARGETS   targets to run (default: all five)
#   FUZZ_PARALLEL  targets run at the same time (default 2; one process each)
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: clang++ not found; the fuzz targets are left out (apt-get install clang libclang-rt-dev)"
  exit 0
fi
if ! echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }' |
  clang++ -x c++ -fsanitize=fuzzer,address,undefined -o /dev/null - >/dev/null 2>&1; then
  echo "fuzz: clang++ has no libFuzzer here; the fuzz targets are left out (apt-get install libclang-rt-dev)"
  exit 0
fi
seconds=${FUZZ_SECONDS:-60}
parallel=${FUZZ_PARALLEL:-2}
read -r -a targets <<<"${FUZZ_TARGETS:-level_asset hint_asset input_timeline remote_values share_code}"
jobs=$(nproc 2>/dev/null || echo 2)
launcher=()
if command -v ccache >/dev/null 2>&1; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache); fi
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_COMPILER=clang -DINK_SANITIZE=ON -DINK_FUZZ=ON -DINK_TESTS=OFF -DINK_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build build-fuzz -j "$jobs" --target "${targets[@]/#/fuzz_}"

export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0

# The longest input worth trying per target, in bytes: a level or a hint
# drawing is a few kilobytes (the longest shipped level is about 4 KB), a
# timeline a few hundred bytes per second of play, the remote document at most
# its fetch cap, a share code at most 2,048 characters.
max_len() {
  case $1 in
    level_asset) echo 16384 ;;
    hint_asset) echo 8192 ;;
    input_timeline) echo 8192 ;;
    remote_values) echo 4096 ;;
    share_code) echo 4096 ;;
  esac
}

status=0
# Runs a target with a temporary folder of its own (its scratch copy of the
# assets goes there), removed afterwards even when a crash ended the target
# before it could clean up after itself.
in_own_tmp() {
  local t=$1 tmp rc=0
  shift
  tmp=$(mktemp -d "${TMPDIR:-/tmp}/inkshield-fuzz-$t-XXXXXX")
  TMPDIR=$tmp "$@" || rc=$?
  rm -rf "$tmp"
  return $rc
}

for t in "${targets[@]}"; do
  if compgen -G "fuzz/regressions/$t/*" >/dev/null; then
    if ! in_own_tmp "$t" build-fuzz/fuzz/fuzz_$t -runs=0 fuzz/regressions/$t/* >"build-fuzz/$t-regressions.log" 2>&1; then
      echo "fuzz: $t fails on a regression input (build-fuzz/$t-regressions.log):"
      grep -E "^(Running|==[0-9]+==ERROR|SUMMARY)|runtime error" "build-fuzz/$t-regressions.log" | tail -20 || true
      status=1
    fi
  fi
done

run_one() {
  local t=$1
  rm -rf "build-fuzz/crashes/$t"
  mkdir -p "build-fuzz/crashes/$t" "build-fuzz/corpus/$t"
  # The scratch corpus comes first: new entries are written there, the
  # committed seeds are only read.
  in_own_tmp "$t" build-fuzz/fuzz/fuzz_$t -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 -malloc_limit_mb=2048 \
    -max_len="$(max_len "$t")" -print_final_stats=1 -artifact_prefix="build-fuzz/crashes/$t/" \
    "build-fuzz/corpus/$t" "fuzz/corpus/$t" >"build-fuzz/$t.log" 2>&1
}

report() {
  local t=$1 rc=$2
  if [ "$rc" -ne 0 ] || compgen -G "build-fuzz/crashes/$t/*" >/dev/null; then
    echo "fuzz: $t FAILED (build-fuzz/$t.log):"
    grep -E "==[0-9]+==ERROR|SUMMARY|runtime error|ALARM|out-of-memory" "build-fuzz/$t.log" | head -10 || true
    for f in build-fuzz/crashes/"$t"/*; do
      if [ -e "$f" ]; then echo "fuzz: $t: reproducer $f (replay: build-fuzz/fuzz/fuzz_$t $f)"; fi
    done
    status=1
  fi
  local runs speed corpus
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "build-fuzz/$t.log" | tail -1)
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "build-fuzz/$t.log" | tail -1)
  corpus=$(grep -oE 'corp: [0-9]+/[0-9]+[a-zA-Z]*' "build-fuzz/$t.log" | tail -1 | sed 's/corp: //')
  echo "fuzz: $t: ${runs:-?} executions in ${seconds} s (${speed:-?}/s), corpus ${corpus:-?} inputs/bytes"
}

# A few targets at a time, each one process (no -jobs or -workers).
i=0
while [ "$i" -lt "${#targets[@]}" ]; do
  batch=("${targets[@]:$i:$parallel}")
  pids=()
  for t in "${batch[@]}"; do
    run_one "$t" &
    pids+=($!)
  done
  for k in "${!batch[@]}"; do
    rc=0
    wait "${pids[$k]}" || rc=$?
    report "${batch[$k]}" "$rc"
  done
  i=$((i + parallel))
done
exit $status
