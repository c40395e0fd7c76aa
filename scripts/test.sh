#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every check:
#   the TypeScript type check and ESLint of the front end;
#   C++ tests (ctest) of the normal build;
#   the core's C++ tests under AddressSanitizer + UndefinedBehaviorSanitizer
#     (build-asan, clang), with the replay of the fuzz targets' seed corpora;
#   the concurrency tests (pools, channel, SQL bridge) under ThreadSanitizer
#     (build-tsan);
#   Node tests (data service through the stdio host) and end to end (the
#     real app under Xvfb, driven by WebKitWebDriver).
# Every step runs even when an earlier one failed; the exit status is 1 when
# any failed. RASU_SKIP_SANITIZERS=1 leaves the two sanitizer builds out (a
# quicker local run; CI runs them).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh

status=0
failed=()
step() {
  local name=$1
  shift
  echo "== $name"
  if ! "$@"; then
    status=1
    failed+=("$name")
  fi
}

jobs=$(nproc)
rm -f build/ctest.log build-asan/ctest.log build-tsan/ctest.log
GEN=(); command -v ninja >/dev/null && GEN=(-G Ninja)

# The tests a ThreadSanitizer build runs: the ones that drive threads (the
# worker pools, the message channel, the SQL bridge and what runs on them).
TSAN_TESTS='sql|pool|channel|thread|transaction|dispatcher'

# ctest_in DIR [ENV...]: runs a build folder's tests, its output also kept in
# DIR/ctest.log so that the summary at the end can repeat what failed (the
# Node and end-to-end output that follows would otherwise bury it).
ctest_in() {
  local dir=$1
  shift
  (cd "$dir" && set -o pipefail && env "$@" ctest --output-on-failure -j"$jobs" 2>&1 | tee ctest.log)
}

# failed_tests DIR: from DIR/ctest.log, each failing test's line with the
# output ctest printed under it (up to the next test's line), then ctest's
# list of the failed ones.
failed_tests() {
  [[ -f $1/ctest.log ]] || return 0
  awk '/\*\*\*(Failed|Exception|Timeout)|Not Run/ { shown = 1; print; next }
       /^ *[0-9]+\/[0-9]+ Test|^ +Start |tests passed, .* failed out of/ { shown = 0 }
       /The following tests FAILED/ { listed = 1 }
       shown || listed' "$1/ctest.log" | head -300
}

# configure DIR ARGS...: configures a build folder once.
configure() {
  local dir=$1
  shift
  [[ -f $dir/CMakeCache.txt ]] || cmake -S . -B "$dir" "${GEN[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
}

asan() {
  CC=clang-14 CXX=clang++-14 configure build-asan -DRASU_SANITIZE=address,undefined -DRASU_FUZZ=ON &&
    cmake --build build-asan -j"$jobs" &&
    ctest_in build-asan ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1
}

tsan() {
  configure build-tsan -DRASU_SANITIZE=thread "-DRASU_SANITIZER_TESTS=$TSAN_TESTS" &&
    cmake --build build-tsan -j"$jobs" &&
    ctest_in build-tsan TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
}

if [[ -f web/package.json ]]; then
  step "TypeScript type check" bash -c 'cd web && npx tsc --noEmit'
  step "ESLint" bash -c 'cd web && npm run --silent lint'
fi

step "C++ tests" ctest_in build

if [[ ${RASU_SKIP_SANITIZERS:-0} != 1 ]]; then
  step "C++ tests under AddressSanitizer + UBSan, fuzz corpora replay" asan
  step "Concurrency tests under ThreadSanitizer" tsan
fi

if [[ -f web/package.json ]]; then
  step "Node tests" bash -c 'cd web && npm test'
  if grep -q '"e2e"' web/package.json; then
    step "End-to-end tests" bash -c 'cd web && xvfb-run -a -s "-screen 0 1600x1000x24" npm run e2e'
  fi
fi

if ((status)); then
  for dir in build build-asan build-tsan; do
    out=$(failed_tests "$dir")
    [[ -n $out ]] && printf '== What failed in %s\n%s\n' "$dir" "$out"
  done
  echo "== Failed: ${failed[*]}"
fi
exit $status
