#!/usr/bin/env bash
# Fuzzes the whole run for SECONDS (default 60): builds the libFuzzer target with clang,
# AddressSanitizer and UBSan in its own build folder, writes the seed corpus, and runs the
# fuzzer with a fixed seed on a fresh copy of it. Exits non-zero on any finding; the input that
# caused it is left in the build folder's fuzz-artifacts/ (keep it, small, in tests/fuzz/corpus/).
#
#   bash scripts/fuzz.sh [SECONDS]      build folder: $FUZZ_BUILD_DIR, default build-fuzz
set -euo pipefail

seconds="${1:-60}"
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -lt 1 ]; then
  echo "usage: bash scripts/fuzz.sh [SECONDS]" >&2
  exit 2
fi

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${FUZZ_BUILD_DIR:-$root/build-fuzz}"
clangxx="${CLANGXX:-clang++}"
if ! command -v "$clangxx" > /dev/null; then
  echo "fuzz.sh: $clangxx not found; libFuzzer needs clang" >&2
  exit 1
fi

# FUZZ=ON compiles the whole project with coverage for the fuzzer (without comparison tracing,
# which more than halves the executions per second; the dictionary brings the constants the
# report compares against); only the fuzz target links libFuzzer itself.
cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_CXX_COMPILER="$clangxx" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DSANITIZE=ON -DFUZZ=ON -DWERROR=OFF
cmake --build "$build" --target ridedov_fuzz fuzz_seeds

corpus="$build/fuzz-corpus"
artifacts="$build/fuzz-artifacts"
rm -rf "$corpus" "$artifacts"
mkdir -p "$corpus" "$artifacts"
cp "$build"/tests/fuzz/seeds/* "$corpus"/

# Committed crashers join the starting corpus (read only), so a known fault fails at once.
replay=()
if [ -d "$root/tests/fuzz/corpus" ]; then
  replay+=("$root/tests/fuzz/corpus")
fi

export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
status=0
# Long event queues cost most of the time and add little: favour quick inputs.
"$build/tests/fuzz/ridedov_fuzz" "$corpus" "${replay[@]}" \
  -seed=1 -max_total_time="$seconds" -timeout=10 -max_len=65536 -rss_limit_mb=2048 \
  -dict="$root/tests/fuzz/ridedov.dict" -artifact_prefix="$artifacts/" \
  -entropic_scale_per_exec_time=1 \
  -print_final_stats=1 || status=$?

if [ "$status" -ne 0 ] || [ -n "$(ls -A "$artifacts")" ]; then
  echo "fuzz.sh: finding (libFuzzer exit status $status); inputs in $artifacts:" >&2
  ls -l "$artifacts" >&2
  exit 1
fi
echo "fuzz.sh: no finding in $seconds s; corpus of $(find "$corpus" -type f | wc -l) inputs in $corpus"
