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
# any failed. The end of the output is a table of each step's wall and CPU
# time. RASU_SKIP_SANITIZERS=1 leaves the two sanitizer builds out (a
# quicker local run; CI runs them).
#
# Where the time goes, and what keeps it short:
#   - the three C++ builds compile through ccache, whose cache outlives the
#     clone: on a machine that ran the tests before, a fresh clone compiles
#     little and mostly links;
#   - the front end's static export is built once, and again only when its
#     sources changed (setup.sh); the type check and ESLint keep their
#     caches in web/ and run side by side, while the C++ steps run;
#   - Node test files run a few at a time (each has its own stdio host and
#     temporary folders), end-to-end files in a few groups, each group on an
#     X server of its own (web/tests/e2e/run.ts), both scaled to the cores.
set -euo pipefail
cd "$(dirname "$0")/.."

started=$EPOCHREALTIME
RASU_STEP_TIMES=$(mktemp)
export RASU_STEP_TIMES
logs=$(mktemp -d)
trap 'rm -rf "$RASU_STEP_TIMES" "$logs"' EXIT

# shellcheck source=lib.sh
source scripts/lib.sh
./scripts/setup.sh --test-hooks

status=0
failed=()
step_ok=1
step() {
  local name=$1
  shift
  echo "== $name"
  step_ok=1
  if ! timed "$name" "$@"; then
    step_ok=0
    status=1
    failed+=("$name")
  fi
}

# background_step NAME CMD...: starts a step whose output is kept until
# finish_background_steps prints it, so it does not run into the others'.
background=()
background_step() {
  local name=$1 log
  shift
  log="$logs/${#background[@]}.log"
  timed "$name" "$@" >"$log" 2>&1 &
  background+=("$!:$log:$name")
}
finish_background_steps() {
  local entry pid log name
  for entry in "${background[@]}"; do
    pid=${entry%%:*}
    log=${entry#*:}
    name=${log#*:}
    log=${log%%:*}
    echo "== $name"
    if ! wait "$pid"; then
      status=1
      failed+=("$name")
    fi
    cat "$log"
  done
  background=()
}

jobs=$(nproc)
rm -f build/ctest.log build-asan/ctest.log build-tsan/ctest.log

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

build_asan() {
  CC=clang-14 CXX=clang++-14 configure_build build-asan -DRASU_SANITIZE=address,undefined -DRASU_FUZZ=ON &&
    cmake --build build-asan -j"$jobs"
}

build_tsan() {
  configure_build build-tsan -DRASU_SANITIZE=thread "-DRASU_SANITIZER_TESTS=$TSAN_TESTS" &&
    cmake --build build-tsan -j"$jobs"
}

# Files at once: Node test files are mostly CPU (one Node process and one
# stdio host each); end-to-end groups are mostly waiting for a window, but
# a page that must keep answering under load wants cores to spare.
node_files_at_once=$((jobs / 2 < 1 ? 1 : jobs / 2 > 4 ? 4 : jobs / 2))
e2e_groups=$((jobs / 4 < 1 ? 1 : jobs / 4 > 3 ? 3 : jobs / 4))

if [[ -f web/package.json ]]; then
  # The benchmarks import the front end's modules: checked too, so a rename
  # there cannot leave them broken unseen.
  background_step "TypeScript type check (web/, bench/)" bash -c 'cd web && npx tsc --noEmit && npx tsc --noEmit -p ../bench'
  background_step "ESLint" bash -c 'cd web && npm run --silent lint -- --cache --cache-location node_modules/.cache/eslint/ --cache-strategy content'
fi

step "C++ tests" ctest_in build

if [[ ${RASU_SKIP_SANITIZERS:-0} != 1 ]]; then
  step "AddressSanitizer + UBSan build (build-asan)" build_asan
  ((step_ok)) && step "C++ tests under AddressSanitizer + UBSan, fuzz corpora replay" ctest_in build-asan \
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1
  step "ThreadSanitizer build (build-tsan)" build_tsan
  ((step_ok)) && step "Concurrency tests under ThreadSanitizer" ctest_in build-tsan TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
fi

finish_background_steps

if [[ -f web/package.json ]]; then
  step "Node tests ($node_files_at_once files at once)" bash -c "cd web && RASU_TEST_FILES_AT_ONCE=$node_files_at_once npm test"
  if grep -q '"e2e"' web/package.json; then
    step "End-to-end tests ($e2e_groups groups)" bash -c "cd web && RASU_E2E_GROUPS=$e2e_groups npm run e2e"
  fi
fi

if ((status)); then
  for dir in build build-asan build-tsan; do
    out=$(failed_tests "$dir")
    [[ -n $out ]] && printf '== What failed in %s\n%s\n' "$dir" "$out"
  done
fi

# The whole command's CPU: this shell's finished children (every step ran
# as one), as `times` counts them.
times >"$logs/times"
total_cpu=$(awk 'NR == 2 { for (i = 1; i <= 2; i++) { split($i, p, "m"); t += p[1] * 60 + p[2] } } END { print t }' "$logs/times")
echo "== Step durations"
print_step_times "$RASU_STEP_TIMES" "$(awk -v a="$started" -v b="$EPOCHREALTIME" 'BEGIN { print b - a }')" "$total_cpu"
((status)) && echo "== Failed: ${failed[*]}"
exit $status
