#!/usr/bin/env bash
# Builds and runs the write benchmarks. Not a test: it prints timings only.
# (The page benchmarks, each run on its own, are listed in bench/README.md.)
#   bench/write_transaction_bench  like with like: the stdio host answering one
#     JSON request line against the sqlite3 shell running the same INSERTs
#     (both whole processes, request to committed file), and the command in
#     process against SQLite's C API on the same bound statements.
#   bench/page_write_bench.ts      the page-to-disk path: the data service
#     through the transport to the command's commit, against the shell.
#   BUILD_DIR (default build) selects the build directory; arguments
#   ([rows] [runs], default 10000 3) go to both.
#   bench/save_document_bench     a 100 MiB document saved through the staged
#     upload path, against cp of the same file (5 runs; SAVE_MIB and
#     SAVE_RUNS change that).
#   bench/json_read_bench         reading a write message of 200,000 statements
#     sent as objects against the same statements as arrays.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=lib.sh
source scripts/lib.sh
BUILD_DIR=${BUILD_DIR:-build}
configure_build "$BUILD_DIR"
cmake --build "$BUILD_DIR" --target benchmarks -j"${JOBS:-4}"
RASU_STDIO=${RASU_STDIO:-$PWD/$BUILD_DIR/rasu-stdio} "$BUILD_DIR/bench/write_transaction_bench" "$@"
(cd web && RASU_STDIO=${RASU_STDIO:-$PWD/../$BUILD_DIR/rasu-stdio} node --import tsx ../bench/page_write_bench.ts "$@")
"$BUILD_DIR/bench/save_document_bench" "${SAVE_MIB:-100}" "${SAVE_RUNS:-5}"
"$BUILD_DIR/bench/json_read_bench"
