#!/usr/bin/env bash
# Fuzzes the libFuzzer targets of tests/fuzz for longer than CI's replay.
#
#   ./scripts/fuzz.sh [seconds per target] [target ...]
#
# Default: 60 seconds for each of every target (write_statements, base64,
# asset_lookup, open_pattern, json_args). Builds in build-asan (clang,
# AddressSanitizer + UBSan), the folder scripts/test.sh uses. New inputs that
# reach new code go to build-asan/fuzz/corpus/<target>, not into the tree;
# a crash leaves crash-* files in build-asan/fuzz/findings/<target>. Copy an
# input worth keeping into tests/fuzz/corpus/<target>/ (small ones only).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true
targets=("$@")
if ((${#targets[@]} == 0)); then
  for f in tests/fuzz/*_fuzz.cpp; do
    n=$(basename "$f" .cpp)
    targets+=("${n%_fuzz}")
  done
fi

# shellcheck source=lib.sh
source scripts/lib.sh
CC=clang-14 CXX=clang++-14 configure_build build-asan -DRASU_SANITIZE=address,undefined -DRASU_FUZZ=ON
cmake --build build-asan -j"$(nproc)" --target rasu_fuzzers

status=0
for t in "${targets[@]}"; do
  bin=build-asan/fuzz/${t}_fuzz
  [[ -x $bin ]] || { echo "no fuzz target $t" >&2; exit 2; }
  work=build-asan/fuzz/corpus/$t
  findings=build-asan/fuzz/findings/$t
  mkdir -p "$work" "$findings"
  echo "== $t: ${seconds}s"
  # The tree's seeds are read, never written: new inputs go to $work.
  if ! (cd "$findings" && ASAN_OPTIONS=abort_on_error=1 "../../$t"_fuzz -max_total_time="$seconds" \
      -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "../../corpus/$t" "$OLDPWD/tests/fuzz/corpus/$t"); then
    status=1
    echo "== $t: finding in $findings" >&2
  fi
done
exit $status
