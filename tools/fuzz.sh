#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time.
# Installs Debian's clang and its fuzzer runtime when they are missing (like
# setup.sh, only what is missing). Each target starts from its committed seeds
# in fuzz/corpus/<name>/ and keeps what it discovers in build/fuzz/corpus/<name>/,
# so the committed seeds stay small; a finding is written to
# build/fuzz/artifacts/<name>/ and makes the script fail after all targets ran.
#
#   FUZZ_SECONDS   time per target (default 60)
#   FUZZ_TARGETS   names to run, e.g. "refs formula" (default: every target built)
#   FUZZ_NICE      niceness of the runs (default 10: the machine is shared)
set -euo pipefail
cd "$(dirname "$0")/.."

VENV=${VENV:-.venv}
BUILD=${FUZZ_BUILD:-build/fuzz}
SECONDS_EACH=${FUZZ_SECONDS:-60}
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

failed=()
for program in "$BUILD"/fuzz/*_fuzz; do
  name=$(basename "$program" _fuzz)
  if [ -n "${FUZZ_TARGETS:-}" ] && [[ " $FUZZ_TARGETS " != *" $name "* ]]; then continue; fi
  mkdir -p "$BUILD/corpus/$name" "$BUILD/artifacts/$name"
  options=()
  [ -f "fuzz/$name.options" ] && read -r -a options < "fuzz/$name.options"
  seeds=()
  [ -d "fuzz/corpus/$name" ] && seeds=("fuzz/corpus/$name")
  echo "fuzz: $name for ${SECONDS_EACH}s"
  if nice -n "$NICE" "$program" "${options[@]}" -max_total_time="$SECONDS_EACH" -timeout=30 \
      -print_final_stats=1 -artifact_prefix="$BUILD/artifacts/$name/" \
      "$BUILD/corpus/$name" "${seeds[@]}" >"$BUILD/$name.log" 2>&1; then
    grep -E "^stat::number_of_executed_units|^Done " "$BUILD/$name.log" || true
  else
    failed+=("$name")
    tail -n 40 "$BUILD/$name.log"
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: findings in: ${failed[*]} (inputs in $BUILD/artifacts/)" >&2
  exit 1
fi
