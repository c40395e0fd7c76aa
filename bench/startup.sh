#!/usr/bin/env bash
# Start-up benchmark (not a test; prints figures only). Compares the app,
# from process start to a usable dashboard — the frame painted and no longer
# under the app lock's cover ("frame"), and the home page's content shown
# and painted ("home", the figure) — against a bare WebKitGTK window
# (bench/startup_bare.c) that loads a page from a custom scheme, makes one
# command round trip and paints the answer. Both print their age in
# milliseconds at those moments and end; the app does so only when the
# benchmark sets RASU_BENCH_STARTUP=1, and only in a build configured with
# -DRASU_TEST_HOOKS=ON (the test build; the app as shipped ignores it).
# Then memory: each is started again (warm, RASU_BENCH_STARTUP=pss: it keeps
# running), and 5 s after its home mark the proportional set size (PSS) of
# its whole process tree (the web and network processes included) is read
# from /proc and the tree ended.
#   warm: the same home for every run, after one run not counted;
#   cold: a fresh home for every run (a new database and new web data) and,
#         where the system allows it, the page cache dropped first.
# The two alternate run by run, so a drift of the machine hits both.
# Usage: bench/startup.sh [runs] [memory runs]   (BUILD_DIR selects the build, default build)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
RUNS=${1:-10}
MEM_RUNS=${2:-3}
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

# home_vars HOME -> the environment that makes HOME's folders the program's
# home (created here; the benchmark's folders hold no spaces)
home_vars() {
  local home=$1
  mkdir -p "$home/home" "$home/config" "$home/runtime"
  chmod 700 "$home/runtime"
  echo "HOME=$home/home XDG_CONFIG_HOME=$home/config XDG_CACHE_HOME=$home/cache XDG_DATA_HOME=$home/data" \
    "XDG_RUNTIME_DIR=$home/runtime"
}

# run_one BINARY HOME -> "FRAME_MS HOME_MS" as the program printed them (the
# bare window prints only its one mark, which stands for both)
run_one() {
  # shellcheck disable=SC2046
  env $(home_vars "$2") RASU_BENCH_STARTUP=1 timeout 120 "$1" 2>/dev/null |
    awk '/^frame_ms/ { f = $2 } /^home_ms/ { h = $2 } END { if (h != "") print (f == "" ? h : f), h }'
}

# tree PID -> PID and every descendant's
tree() {
  echo "$1"
  local child
  for child in $(ps -o pid= --ppid "$1"); do tree "$child"; done
}

pss_kib() { awk '/^Pss:/ { s += $2 } END { print s + 0 }' "/proc/$1/smaps_rollup" 2>/dev/null || true; }

# memory_one BINARY HOME -> "TREE_KIB WEB_KIB": PSS of the process tree and of
# its web process, 5 s after the home mark
memory_one() {
  local out=$work/memory.out pid total=0 web=0 p
  : >"$out"
  # setsid execs the program (a background job leads no group), so $! is
  # the program and the leader of its own process group
  # shellcheck disable=SC2046
  env $(home_vars "$2") RASU_BENCH_STARTUP=pss setsid "$1" >"$out" 2>/dev/null &
  pid=$!
  for ((t = 0; t < 1200; t++)); do
    grep -q '^home_ms' "$out" && break
    sleep 0.1
  done
  grep -q '^home_ms' "$out" || { kill -- -"$pid" 2>/dev/null; wait "$pid" 2>/dev/null; return 1; }
  sleep 5
  for p in $(tree "$pid"); do
    local kib
    kib=$(pss_kib "$p")
    kib=${kib:-0}
    total=$((total + kib))
    [[ $(cat "/proc/$p/comm" 2>/dev/null) == WebKitWebProces* ]] && web=$((web + kib))
  done
  kill -- -"$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  echo "$total $web"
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
      marks=$(run_one "$bin" "$home")
      [[ -n $marks ]] || { echo "$who did not report ready" >&2; exit 1; }
      echo "$marks" >>"$work/$who.$mode"
    done
  done
  frame=$(cut -d' ' -f1 <"$work/app.$mode" | median)
  app=$(cut -d' ' -f2 <"$work/app.$mode" | median)
  bare=$(cut -d' ' -f2 <"$work/bare.$mode" | median)
  label=$mode; [[ $mode == cold ]] && label="cold ($cold_note)"
  printf '%-36s app frame %7.1f ms, home shown %7.1f ms   bare window %7.1f ms   ratio %.2f / %.2f   (median of %d)\n' \
    "$label" "$frame" "$app" "$bare" "$(awk -v a="$frame" -v b="$bare" 'BEGIN { print a / b }')" \
    "$(awk -v a="$app" -v b="$bare" 'BEGIN { print a / b }')" "$RUNS"
done

for who in app bare; do
  : >"$work/$who.memory"
  bin=$APP; [[ $who == bare ]] && bin=$BARE
  for ((i = 0; i < MEM_RUNS; i++)); do
    kib=$(memory_one "$bin" "$work/$who-home") || { echo "$who did not report ready" >&2; exit 1; }
    echo "$kib" >>"$work/$who.memory"
  done
done
app=$(cut -d' ' -f1 <"$work/app.memory" | median)
app_web=$(cut -d' ' -f2 <"$work/app.memory" | median)
bare=$(cut -d' ' -f1 <"$work/bare.memory" | median)
bare_web=$(cut -d' ' -f2 <"$work/bare.memory" | median)
printf '%-36s app %7.1f MiB (web process %.1f)   bare window %7.1f MiB (web process %.1f)   ratio %.2f   (median of %d)\n' \
  "PSS 5 s after home shown (warm)" "$(awk -v k="$app" 'BEGIN { print k / 1024 }')" "$(awk -v k="$app_web" 'BEGIN { print k / 1024 }')" \
  "$(awk -v k="$bare" 'BEGIN { print k / 1024 }')" "$(awk -v k="$bare_web" 'BEGIN { print k / 1024 }')" \
  "$(awk -v a="$app" -v b="$bare" 'BEGIN { print a / b }')" "$MEM_RUNS"
