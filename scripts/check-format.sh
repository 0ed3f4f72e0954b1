#!/usr/bin/env bash
# Fails when a C++ source does not follow .clang-format.
set -euo pipefail
cd "$(dirname "$0")/.."
files=$(git ls-files 'src/*.h' 'src/*.cpp' 'tests/*.h' 'tests/*.cpp' 'bench/*.cpp' 'tools/*.h' 'tools/*.cpp' 'fuzz/*.h' 'fuzz/*.cpp' 2>/dev/null ||
        find src tests bench tools -name '*.h' -o -name '*.cpp')
if [ -z "$files" ]; then files=$(find src tests bench tools \( -name '*.h' -o -name '*.cpp' \)); fi
clang-format --dry-run --Werror $files
echo "format: all files follow .clang-format"
