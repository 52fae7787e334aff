#!/bin/sh
# SPDX-License-Identifier: Zlib
# Runs every libFuzzer target of a fuzz build for a bounded time, JOBS at a
# time (default: one per processor), each from its committed corpus (read, never written: new inputs go
# to the build directory). Fails when any target reports a finding: a
# crash, a sanitizer report, a failed check, an input slower than 2 s or
# more than 2 GiB of memory.
# Usage: fuzz/run.sh BUILD_DIR [SECONDS] [JOBS] [TARGET...]
# FUZZ_FLAGS adds libFuzzer flags, e.g. FUZZ_FLAGS=-runs=10000000.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
seconds=${2:-60}
jobs=${3:-0}
shift $(( $# < 3 ? $# : 3 ))
targets=${*:-$(cd "$build/fuzz" && ls fuzz_* | sed 's/^fuzz_//')}
# By default one target per processor: the 2 s limit is wall-clock time,
# which targets sharing a processor would stretch.
if [ "$jobs" -le 0 ]; then
  jobs=$(nproc 2>/dev/null || echo 1)
fi

out="$build/fuzz/runs"
mkdir -p "$out"
export SDL_VIDEODRIVER=dummy
# An allocation above 256 MiB fails (NULL) instead of being attempted.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:allocator_may_return_null=1:max_allocation_size_mb=256"

run_one() {
  t=$1
  mkdir -p "$out/$t.new"
  "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=2 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$out/$t-" ${FUZZ_FLAGS:-} \
    "$out/$t.new" "$root/fuzz/corpus/$t" >"$out/$t.log" 2>&1
}

# A pool of JOBS: each target starts as soon as one before it has ended.
pids=""
alive() {
  n=0
  for p in $pids; do
    if kill -0 "$p" 2>/dev/null; then n=$((n + 1)); fi
  done
  echo "$n"
}
for t in $targets; do
  while [ "$(alive)" -ge "$jobs" ]; do sleep 1; done
  run_one "$t" &
  pids="$pids $!"
done
wait

failed=0
for t in $targets; do
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$out/$t.log")
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$out/$t.log")
  if grep -q '^Done [0-9]* runs' "$out/$t.log"; then
    echo "fuzz $t: ${execs:-?} runs, ${speed:-?}/s, no finding"
  else
    echo "fuzz $t: FINDING (see $out/$t.log and $out/$t-*)"
    grep -E 'ERROR|SUMMARY|call [0-9]+:' "$out/$t.log" | head -5 || true
    failed=1
  fi
done
exit $failed
