#!/usr/bin/env bash
# Builds and runs the benchmarks. Not a test: it prints timings only.
#   BUILD_DIR (default build) selects the build directory; arguments go to
#   write_transaction_bench ([rows] [runs]); save_document_bench runs with
#   its defaults (a 100 MiB document, 5 runs).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
if [[ ! -f $BUILD_DIR/CMakeCache.txt ]]; then
  GEN=(); command -v ninja >/dev/null && GEN=(-G Ninja)
  cmake -S . -B "$BUILD_DIR" "${GEN[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$BUILD_DIR" --target benchmarks -j"${JOBS:-4}"
"$BUILD_DIR/bench/write_transaction_bench" "$@"
"$BUILD_DIR/bench/save_document_bench"
