#!/usr/bin/env bash
# Start-up benchmark (not a test; prints timings only). Compares the app,
# from process start to a usable dashboard frame (the frame is on screen and
# no longer under the app lock's cover), against a bare WebKitGTK window
# (bench/startup_bare.c) that loads a page from a custom scheme and makes
# one command round trip. Both print their age in milliseconds at that
# moment and end; the app does so only when the benchmark sets
# RASU_BENCH_STARTUP=1, and only in a build configured with
# -DRASU_TEST_HOOKS=ON (the test build; the app as shipped ignores it).
#   warm: the same home for every run, after one run not counted;
#   cold: a fresh home for every run (a new database and new web data) and,
#         where the system allows it, the page cache dropped first.
# The two alternate run by run, so a drift of the machine hits both.
# Usage: bench/startup.sh [runs]   (BUILD_DIR selects the build, default build)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
RUNS=${1:-10}
if [[ -z ${DISPLAY:-} ]]; then
  exec xvfb-run -a -s "-screen 0 1600x1000x24" "$0" "$@"
fi
if ! grep -qx 'RASU_TEST_HOOKS:BOOL=ON' "$BUILD_DIR/CMakeCache.txt" 2>/dev/null; then
  echo "$BUILD_DIR is not configured with -DRASU_TEST_HOOKS=ON, so its app ignores RASU_BENCH_STARTUP;" >&2
  echo "configure it with: cmake -S . -B $BUILD_DIR -DRASU_TEST_HOOKS=ON" >&2
  exit 1
fi
cmake --build "$BUILD_DIR" --target rasu startup_bare >/dev/null
APP=$BUILD_DIR/rasu
BARE=$BUILD_DIR/bench/startup_bare
export GDK_BACKEND=x11 WEBKIT_DISABLE_COMPOSITING_MODE=1 LIBGL_ALWAYS_SOFTWARE=1 NO_AT_BRIDGE=1 GTK_A11Y=none

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# run_one BINARY HOME -> the milliseconds the program printed
run_one() {
  local home=$2
  mkdir -p "$home/home" "$home/config" "$home/runtime"
  chmod 700 "$home/runtime"
  HOME=$home/home XDG_CONFIG_HOME=$home/config XDG_CACHE_HOME=$home/cache XDG_DATA_HOME=$home/data \
    XDG_RUNTIME_DIR=$home/runtime RASU_BENCH_STARTUP=1 timeout 120 "$1" 2>/dev/null |
    awk '/^ready_ms/ { print $2 }'
}

drop_caches() {
  sync
  { echo 3 >/proc/sys/vm/drop_caches; } 2>/dev/null
}

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.1f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

cold_note="fresh home"
if drop_caches; then cold_note="fresh home, page cache dropped"; fi

for mode in warm cold; do
  : >"$work/app.$mode" ; : >"$work/bare.$mode"
  if [[ $mode == warm ]]; then
    run_one "$APP" "$work/app-home" >/dev/null
    run_one "$BARE" "$work/bare-home" >/dev/null
  fi
  for ((i = 0; i < RUNS; i++)); do
    for who in app bare; do
      bin=$APP; [[ $who == bare ]] && bin=$BARE
      home=$work/$who-home
      if [[ $mode == cold ]]; then
        home=$work/$who-cold-$i
        drop_caches || true
      fi
      ms=$(run_one "$bin" "$home")
      [[ -n $ms ]] || { echo "$who did not report ready" >&2; exit 1; }
      echo "$ms" >>"$work/$who.$mode"
    done
  done
  app=$(median <"$work/app.$mode")
  bare=$(median <"$work/bare.$mode")
  label=$mode; [[ $mode == cold ]] && label="cold ($cold_note)"
  printf '%-36s app %8.1f ms   bare window %8.1f ms   ratio %.2f   (median of %d)\n' \
    "$label" "$app" "$bare" "$(awk -v a="$app" -v b="$bare" 'BEGIN { print a / b }')" "$RUNS"
done
