#!/usr/bin/env bash
# Fuzzes the whole run for SECONDS (default 60): builds the libFuzzer target with clang,
# AddressSanitizer and UBSan (but for its pointer-overflow check; CMakeLists.txt says why) in its
# own build folder, writes the seed corpus, and runs the fuzzer with a fixed seed on a fresh
# copy of it and of the committed corpus (tests/fuzz/corpus).
# Exits non-zero on any finding; the input that caused it is left in the build folder's
# fuzz-artifacts/ (keep it, small, in tests/fuzz/corpus/). Prints the inputs run a second.
#
#   bash scripts/fuzz.sh [SECONDS]   FUZZ_JOBS=N runs N processes at once (libFuzzer -jobs),
#                                    default 1; build folder $FUZZ_BUILD_DIR, default build-fuzz
#   bash scripts/fuzz.sh --merge     merges the last run's corpus into tests/fuzz/corpus, keeping
#                                    only inputs that reach new edges (libFuzzer -merge=1)
set -euo pipefail

mode=run
seconds=60
if [ "${1:-}" = --merge ]; then
  mode=merge
elif [ $# -gt 0 ]; then
  seconds=$1
fi
jobs="${FUZZ_JOBS:-1}"
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -lt 1 ] || ! [[ "$jobs" =~ ^[0-9]+$ ]] ||
  [ "$jobs" -lt 1 ]; then
  echo "usage: [FUZZ_JOBS=N] bash scripts/fuzz.sh [SECONDS] | bash scripts/fuzz.sh --merge" >&2
  exit 2
fi

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${FUZZ_BUILD_DIR:-$root/build-fuzz}"
clangxx="${CLANGXX:-clang++}"
if ! command -v "$clangxx" > /dev/null; then
  echo "fuzz.sh: $clangxx not found; libFuzzer needs clang" >&2
  exit 1
fi

# FUZZ=ON builds the library a second time with coverage for the fuzzer (without comparison
# tracing, which more than halves the executions per second; the dictionary brings the
# constants the report compares against), for the fuzz target alone.
cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_CXX_COMPILER="$clangxx" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DSANITIZE=ON -DFUZZ=ON -DWERROR=OFF
cmake --build "$build" --target ridedov_fuzz fuzz_seeds

fuzzer="$build/tests/fuzz/ridedov_fuzz"
corpus="$build/fuzz-corpus"
artifacts="$build/fuzz-artifacts"
committed="$root/tests/fuzz/corpus"
# No stack of where each block was allocated and freed (a twentieth of the time): a finding's
# report then lacks them, and the rerun below, with the default options, gives them.
export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1:malloc_context_size=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
limits=(-timeout=10 -max_len=65536 -rss_limit_mb=2048)

if [ "$mode" = merge ]; then
  if [ ! -d "$corpus" ]; then
    echo "fuzz.sh: no corpus in $corpus; run bash scripts/fuzz.sh first" >&2
    exit 1
  fi
  merged="$build/fuzz-merged"
  rm -rf "$merged"
  mkdir -p "$merged" "$committed"
  # Edges only, not how often each was taken: counts would keep every long input and make the
  # corpus megabytes. libFuzzer keeps the smallest inputs that reach each edge.
  "$fuzzer" -merge=1 -use_counters=0 "${limits[@]}" "$merged" "$committed" "$corpus"
  rm -rf "$committed"
  mv "$merged" "$committed"
  echo "fuzz.sh: tests/fuzz/corpus now holds $(find "$committed" -type f | wc -l) inputs," \
    "$(cat "$committed"/* | wc -c) bytes"
  exit 0
fi

rm -rf "$corpus" "$artifacts"
mkdir -p "$corpus" "$artifacts"
cp "$build"/tests/fuzz/seeds/* "$corpus"/
# The committed corpus joins the fresh one, so the run starts from the ground covered so far
# and a known fault fails at once.
if [ -d "$committed" ]; then
  find "$committed" -maxdepth 1 -type f -exec cp -t "$corpus"/ {} +
fi

log="$build/fuzz.log"
# The logs of an earlier run on several cores would count again.
rm -f "$build"/fuzz-*.log
# A line every ten seconds while the fuzzer runs (on several cores it writes only to its logs):
# how far the run is, and how large the corpus has grown.
progress() {
  local start=$SECONDS
  while sleep 10; do
    echo "fuzz.sh: $((SECONDS - start)) s of $seconds, the corpus at $(find "$corpus" -type f | wc -l) inputs"
  done
}
progress &
progress_pid=$!
trap 'kill "$progress_pid" 2>/dev/null || true' EXIT
status=0
started=$SECONDS
# Long event queues cost most of the time and add little: favour quick inputs
# (-entropic_scale_per_exec_time). A feature stays rare for the schedule while fewer than 64
# inputs reached it, not 255: libFuzzer searches its list of rare features for every feature
# of every input, and with the default that search took a sixth of the time. New ground is
# edges, not how often each was taken (-use_counters=0, as the merge keeps it): the counts kept
# three times the inputs, long event queues told apart by their length, for a third fewer
# inputs run, and side by side both reached the same edges in one and in three minutes.
options=("${limits[@]}" -max_total_time="$seconds" -dict="$root/tests/fuzz/ridedov.dict"
  -artifact_prefix="$artifacts/" -entropic_scale_per_exec_time=1 -use_counters=0
  -entropic_feature_frequency_threshold=64 -print_final_stats=1)
if [ "$jobs" -gt 1 ]; then
  # Independent processes over one corpus folder, each with a seed of its own: -fork restarts
  # its jobs so often that it runs fewer inputs on all cores than one process on one. Each
  # process writes its log, fuzz-N.log, in the folder it starts in.
  # Every input one process adds is run again by all the others when they read the folder
  # anew, and those are the long ones: in a short run that took two fifths of the time on 15
  # cores. A run under ten minutes therefore shares nothing until the next run starts from
  # the folder; a longer one reads it every minute.
  reload=0
  [ "$seconds" -lt 600 ] || reload=60
  (cd "$build" && "$fuzzer" "$corpus" -jobs="$jobs" -workers="$jobs" -reload="$reload" \
    "${options[@]}") >"$log" 2>&1 || status=$?
else
  "$fuzzer" "$corpus" -seed=1 "${options[@]}" 2>&1 | tee "$log" || status=$?
fi
elapsed=$((SECONDS - started))
kill "$progress_pid" 2>/dev/null || true
wait "$progress_pid" 2>/dev/null || true

if [ "$status" -ne 0 ] || [ -n "$(ls -A "$artifacts")" ]; then
  # With several processes the finding is told in the log of the one that made it.
  for worker_log in "$build"/fuzz-*.log; do
    if [ -f "$worker_log" ] && grep -q 'ERROR\|deadly signal\|Test unit written' "$worker_log"; then
      tail -n 80 "$worker_log" >&2
    fi
  done
  echo "fuzz.sh: finding (libFuzzer exit status $status); inputs in $artifacts:" >&2
  ls -l "$artifacts" >&2
  echo "fuzz.sh: the full report, allocation stacks included: ASAN_OPTIONS= $fuzzer INPUT" >&2
  exit 1
fi
# The inputs run: the final counts of every process, each of which must have given its own.
# On several cores only the processes' own logs count: the main log repeats each of them.
if [ "$jobs" -gt 1 ]; then
  counts=$(find "$build" -maxdepth 1 -name 'fuzz-*.log' -exec cat {} + |
    sed -n 's/^stat::number_of_executed_units: *//p')
else
  counts=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
fi
reported=$(printf '%s\n' "$counts" | awk 'NF { n++ } END { print n + 0 }')
if [ "$reported" -ne "$jobs" ]; then
  echo "fuzz.sh: $reported of $jobs fuzzing processes gave their final counts; see $build/fuzz*.log" >&2
  exit 1
fi
runs=$(printf '%s\n' "$counts" | awk '{ n += $1 } END { print n + 0 }')
[ "$elapsed" -gt 0 ] || elapsed=1
echo "fuzz.sh: no finding in $seconds s; corpus of $(find "$corpus" -type f | wc -l) inputs in $corpus"
echo "fuzz.sh: $runs inputs in $elapsed s on $jobs core(s): $((runs / elapsed)) a second," \
  "$((runs / elapsed / jobs)) a second per core"
