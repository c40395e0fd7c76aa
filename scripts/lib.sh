# Shell pieces shared by setup.sh, test.sh and bench.sh (sourced, not run).
#
#   configure_build DIR [CMAKE ARGS...]
#       Configures a CMake build folder: Ninja when installed, RelWithDebInfo,
#       ccache as the compiler launcher when installed. A folder configured
#       before is configured again only when one of the -DNAME=VALUE settings
#       given differs from its cache, so a second run costs nothing and a
#       changed setting (say RASU_TEST_HOOKS) takes effect. The compiler
#       (CC/CXX) is chosen at the first configure only, as CMake wants.
#
#   timed NAME CMD...
#       Runs CMD and, when RASU_STEP_TIMES names a file, appends one line to
#       it: NAME, wall seconds, CPU seconds (user + system of everything CMD
#       started and waited for), exit status, tab-separated. Answers CMD's
#       status. CMD runs in a subshell of its own so that its CPU time is
#       its alone, also when several timed commands run at once.
#
#   print_step_times FILE TOTAL_WALL TOTAL_CPU
#       The table of FILE's lines, then the totals.

# The ccache folder outlives the clone: a fresh clone on the same machine
# compiles from the cache. Where ccache has no base_dir of its own, paths
# are taken relative to the clone, so clones at other paths hit the same
# entries (the compile folder is then left out of the hash: the debug
# information of a cached object may name the build folder of the clone
# that compiled it first).
if command -v ccache >/dev/null && [[ -z ${CCACHE_BASEDIR:-} ]] && [[ -z $(ccache --get-config base_dir 2>/dev/null) ]]; then
  CCACHE_BASEDIR=$(pwd -P)
  CCACHE_NOHASHDIR=1
  export CCACHE_BASEDIR CCACHE_NOHASHDIR
fi

configure_build() {
  local dir=$1
  shift
  local args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "$@")
  if command -v ccache >/dev/null; then
    args+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
  if [[ -f $dir/CMakeCache.txt ]]; then
    local arg setting name stale=0
    for arg in "${args[@]}"; do
      [[ $arg == -D*=* ]] || continue
      setting=${arg#-D}
      name=${setting%%=*}
      name=${name%%:*}
      [[ $(sed -n "s/^$name:[A-Z]*=//p" "$dir/CMakeCache.txt" | head -1) == "${setting#*=}" ]] || stale=1
    done
    ((stale)) || return 0
    cmake -S . -B "$dir" "${args[@]}"
  else
    local gen=()
    command -v ninja >/dev/null && gen=(-G Ninja)
    cmake -S . -B "$dir" "${gen[@]}" "${args[@]}"
  fi
}

timed() {
  local name=$1
  shift
  local start=$EPOCHREALTIME rc=0 times_file
  times_file=$(mktemp)
  (
    set +e
    "$@"
    rc=$?
    times >"$times_file"
    exit $rc
  ) || rc=$?
  local end=$EPOCHREALTIME cpu
  # `times` prints the shell's own times, then its children's: "0m1.5s 0m0.2s".
  cpu=$(awk 'NR == 2 { for (i = 1; i <= 2; i++) { split($i, p, "m"); t += p[1] * 60 + p[2] } } END { printf "%.1f", t }' "$times_file")
  rm -f "$times_file"
  if [[ -n ${RASU_STEP_TIMES:-} ]]; then
    printf '%s\t%s\t%s\t%s\n' "$name" "$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.1f", b - a }')" "$cpu" "$rc" >>"$RASU_STEP_TIMES"
  fi
  return $rc
}

# duration SECONDS: "m:ss".
duration() {
  awk -v s="$1" 'BEGIN { s = int(s + 0.5); printf "%d:%02d", s / 60, s % 60 }'
}

print_step_times() {
  local file=$1 total_wall=$2 total_cpu=$3 name wall cpu rc
  printf '%-64s %8s %8s  %s\n' "Step" "wall" "CPU" ""
  while IFS=$'\t' read -r name wall cpu rc; do
    printf '%-64s %8s %8s  %s\n' "$name" "$(duration "$wall")" "$(duration "$cpu")" "$([[ $rc == 0 ]] && echo ok || echo FAILED)"
  done <"$file"
  printf '%-64s %8s %8s\n' "Whole command" "$(duration "$total_wall")" "$(duration "$total_cpu")"
}
