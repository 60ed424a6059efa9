#!/usr/bin/env bash
# Runs every fuzz target of build-fuzz/ for a bounded time, JOBS of them
# at once (`make fuzz`, `make check-fuzz`).
#
#   scripts/fuzz_run.sh SECONDS
#
# Each target starts from a copy of its committed corpus and regression
# cases and keeps what it finds in build-fuzz/corpus/<name>; its output
# goes to build-fuzz/<name>.log, and a failing input lands in
# build-fuzz/crashes/ (once fixed, add it to fuzz/regressions/<name>/,
# where every build replays it as a test).  The targets' final figures are
# printed in order once all have run; a failed target's log tail follows,
# and the exit status is 1.
set -uo pipefail
cd "$(dirname "$0")/.."

seconds=${1:?usage: scripts/fuzz_run.sh SECONDS}
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
mkdir -p build-fuzz/crashes

targets=()
for f in build-fuzz/bin/fuzz_*; do
  [ -x "$f" ] && targets+=("${f##*/fuzz_}")
done
[ ${#targets[@]} -gt 0 ] || { echo "fuzz_run: no fuzz target in build-fuzz/bin" >&2; exit 1; }

run_target() {
  local name=$1
  mkdir -p "build-fuzz/corpus/$name"
  for seeds in "fuzz/corpus/$name" "fuzz/regressions/$name"; do
    [ -d "$seeds" ] && cp -n "$seeds"/* "build-fuzz/corpus/$name/" 2>/dev/null
  done
  "build-fuzz/bin/fuzz_$name" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="build-fuzz/crashes/$name-" "build-fuzz/corpus/$name" \
    >"build-fuzz/$name.log" 2>&1
  echo $? >"build-fuzz/$name.status"
}

echo "== ${#targets[@]} fuzz targets, $seconds s each, $jobs at a time"
pids=()
for name in "${targets[@]}"; do
  while [ "$(jobs -pr | wc -l)" -ge "$jobs" ]; do
    wait -n
  done
  run_target "$name" &
  pids+=($!)
done
wait "${pids[@]}"

failed=0
for name in "${targets[@]}"; do
  echo "== $name"
  if [ "$(cat "build-fuzz/$name.status" 2>/dev/null)" != 0 ]; then
    tail -n 60 "build-fuzz/$name.log"
    failed=1
  else
    grep -E '^stat::number_of_executed_units|^Done' "build-fuzz/$name.log"
  fi
done
exit "$failed"
