#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a number of
# executions. Installs Debian's clang and its fuzzer runtime when they are
# missing (like setup.sh, only what is missing). Each target starts from its
# committed seeds in fuzz/corpus/<name>/ and keeps what it discovers in
# build/fuzz/corpus/<name>/, so the committed seeds stay small; a finding is
# written to build/fuzz/artifacts/<name>/ and makes the script fail after all
# targets ran. JOBS targets run at a time, one process each; the log of each
# is build/fuzz/<name>.log, and its executions and rate are printed at the end.
# A target's libFuzzer flags are in fuzz/<name>.options and its dictionary of
# tokens, when it has one, in fuzz/<name>.dict.
#
#   FUZZ_RUNS      executions per target (default 10000000)
#   FUZZ_SECONDS   time limit per target, when set (default: none)
#   FUZZ_TARGETS   names to run, e.g. "refs formula" (default: every target built)
#   FUZZ_NICE      niceness of the runs (default 10: the machine is shared)
#
# ASan keeps a smaller quarantine of freed memory and records no allocation
# stacks during these runs, which doubles the rate of the allocation-heavy
# targets; every fault is still detected. Run the target on an artifact
# without ASAN_OPTIONS for the full report.
set -euo pipefail
cd "$(dirname "$0")/.."

VENV=${VENV:-.venv}
BUILD=${FUZZ_BUILD:-build/fuzz}
RUNS=${FUZZ_RUNS:-10000000}
NICE=${FUZZ_NICE:-10}
JOBS=${JOBS:-$(nproc)}

fuzzer_runtime() {
  command -v clang++ >/dev/null 2>&1 &&
    [ -f "$(clang++ -print-resource-dir)/lib/linux/libclang_rt.fuzzer-x86_64.a" ]
}
if ! fuzzer_runtime; then
  echo "fuzz: installing Debian packages: clang libclang-rt-dev"
  SUDO=""
  [ "$(id -u)" != 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq clang libclang-rt-dev >/dev/null
fi

"$VENV/bin/cmake" -S . -B "$BUILD" -G Ninja -DCMAKE_MAKE_PROGRAM="$(pwd)/$VENV/bin/ninja" \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILM_FUZZ=ON \
  -DQUILM_BUILD_TESTS=OFF -DQUILM_BUILD_MODULE=OFF >/dev/null
"$VENV/bin/cmake" --build "$BUILD" --target fuzzers -j "$JOBS"

# Runs one target; its log's last lines tell how it ended.
run_target() {
  local program=$1 name
  name=$(basename "$program" _fuzz)
  mkdir -p "$BUILD/corpus/$name" "$BUILD/artifacts/$name"
  local options=() seeds=() limit=()
  [ -f "fuzz/$name.options" ] && read -r -a options < "fuzz/$name.options"
  [ -f "fuzz/$name.dict" ] && options+=(-dict="fuzz/$name.dict")
  [ -d "fuzz/corpus/$name" ] && seeds=("fuzz/corpus/$name")
  [ -n "${FUZZ_SECONDS:-}" ] && limit=(-max_total_time="$FUZZ_SECONDS")
  echo "fuzz: $name for $RUNS executions${FUZZ_SECONDS:+ or ${FUZZ_SECONDS}s}"
  if ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=16:malloc_context_size=0} \
      nice -n "$NICE" "$program" "${options[@]}" -runs="$RUNS" "${limit[@]}" -timeout=30 \
      -print_final_stats=1 -artifact_prefix="$BUILD/artifacts/$name/" \
      "$BUILD/corpus/$name" "${seeds[@]}" >"$BUILD/$name.log" 2>&1; then
    echo ok >"$BUILD/$name.result"
  else
    echo failed >"$BUILD/$name.result"
  fi
}
export -f run_target
export BUILD RUNS NICE FUZZ_SECONDS

programs=()
for program in "$BUILD"/fuzz/*_fuzz; do
  name=$(basename "$program" _fuzz)
  if [ -n "${FUZZ_TARGETS:-}" ] && [[ " $FUZZ_TARGETS " != *" $name "* ]]; then continue; fi
  rm -f "$BUILD/$name.result"
  programs+=("$program")
done
# The slowest target (formula) first, so the lanes finish together.
printf '%s\n' "${programs[@]}" | awk '/formula_fuzz$/ {print; next} {rest = rest $0 "\n"} END {printf "%s", rest}' |
  xargs -P "$JOBS" -I{} bash -c 'run_target "$1"' _ {}

failed=()
for program in "${programs[@]}"; do
  name=$(basename "$program" _fuzz)
  runs=$(sed -n 's/^stat::number_of_executed_units: //p' "$BUILD/$name.log")
  seconds=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$BUILD/$name.log")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$BUILD/$name.log")
  echo "fuzz: $name: ${runs:-?} executions in ${seconds:-?} s (${rate:-?}/s)"
  if [ "$(cat "$BUILD/$name.result" 2>/dev/null)" != ok ]; then
    failed+=("$name")
    tail -n 40 "$BUILD/$name.log"
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: findings in: ${failed[*]} (inputs in $BUILD/artifacts/)" >&2
  exit 1
fi
