#!/usr/bin/env bash
# Installs what is missing, builds everything into build/ under
# AddressSanitizer and UndefinedBehaviorSanitizer, and runs every test
# (the code style check included).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
# The compiler cache, where one is installed (as the fuzz and web builds use it).
launcher=()
if command -v ccache >/dev/null 2>&1; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache); fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DINK_SANITIZE=ON "${launcher[@]}" >/dev/null
cmake --build build -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
# The browser build and its test in headless Chromium, where the web
# toolchain is installed (bash scripts/web.sh installs it). The libraries'
# sysroot is built once per machine (about 14 minutes) and reused after; the
# game's browser build then takes a few minutes.
if command -v emcc >/dev/null 2>&1 && command -v chromium >/dev/null 2>&1; then
  INK_NATIVE_GAME=$PWD/build/inkshield bash scripts/web.sh test
else
  echo "test: no emscripten or chromium here; the browser build and its test are left out (bash scripts/web.sh)"
fi
# Under a virtual display when one can be had, so the windowed tests run too.
run() {
  if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null 2>&1; then
    xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
  else
    "$@"
  fi
}
window_tests='^RenderTest\.AWindow'
run ctest --test-dir build --output-on-failure -j "$jobs" -E "$window_tests"
# A real window loads the display's driver, which keeps a little memory in a
# library it unloads again (no symbols left to suppress): these two are
# checked for memory errors but not for leaks.
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 run ctest --test-dir build --output-on-failure -R "$window_tests"
# Coverage-guided fuzzing of the readers of outside input (levels, hint
# drawings, input timelines, remote values), about a minute per target, two
# at a time, where clang with libFuzzer is installed (fuzz.sh says when not).
bash scripts/fuzz.sh
