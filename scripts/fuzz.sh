#!/usr/bin/env bash
# Builds every fuzz target with clang (libFuzzer, ASan, UBSan) in its own build folder and runs
# each for a while, several at once, from a copy of its seed corpus. A crash, leak, timeout or
# sanitizer finding fails the run; the input that caused it is kept under the build folder.
#   QEBO_FUZZ_SECONDS  seconds per target (30)
#   QEBO_FUZZ_JOBS     targets at a time (8, at most the number of processors)
#   QEBO_FUZZ_BUILD_DIR build folder (build-fuzz)
#   QEBO_FUZZ_SEED     libFuzzer's seed (1: every run walks the same inputs, so a run that passed
#                      here passes in CI; 0: a new random seed each run)
#   scripts/fuzz.sh [name-pattern]   only the targets whose name matches
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=true CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-20G} CCACHE_NODIRECT=true
build=${QEBO_FUZZ_BUILD_DIR:-build-fuzz}
seconds=${QEBO_FUZZ_SECONDS:-30}
seed=${QEBO_FUZZ_SEED:-1}
cpus=$(nproc)
jobs=${QEBO_FUZZ_JOBS:-8}
[ "$jobs" -le "$cpus" ] || jobs=$cpus
pattern=${1:-}

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQEBO_FUZZ=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" --target qebo_fuzzers -j"$cpus"

out=$build/fuzz-run
rm -rf "$out"
mkdir -p "$out"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan.supp:print_suppressions=0}

# One target: a private data root and a working corpus seeded from the tree's corpus.
run_one() {
  local name=$1 exe=$2 seeds=$3
  local dir=$out/$name
  mkdir -p "$dir/corpus" "$dir/root"
  [ -d "$seeds" ] && cp -r "$seeds"/. "$dir/corpus/"
  if QEBO_ROOT=$dir/root "$exe" -seed="$seed" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$dir/" "$dir/corpus" >"$dir/log" 2>&1; then
    echo "ok      $name ($(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$dir/log" | grep -o '[0-9]*$') runs)"
  else
    echo "FINDING $name: see $dir/log and the crash-*/leak-*/timeout-* input beside it"
    tail -n 40 "$dir/log"
    return 1
  fi
}

mapfile -t targets < <(grep -v '^\s*$' "$build/fuzz-targets.txt")
failed=0
running=0
for line in "${targets[@]}"; do
  IFS=$'\t' read -r name exe seeds <<<"$line"
  [[ -z $pattern || $name == *$pattern* ]] || continue
  run_one "$name" "$exe" "$seeds" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
done
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
if [ "$failed" -ne 0 ]; then
  echo "fuzzing found a fault: add the input to the target's corpus folder once it is mended"
  exit 1
fi
echo "fuzzing: no findings"
