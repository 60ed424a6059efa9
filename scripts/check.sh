#!/usr/bin/env bash
# The legs of `make check`, side by side.
#
#   scripts/check.sh [leg ...]    the legs named (native asan valgrind i686
#                                 windows fuzz), or all of them
#
# Each leg is `make check-<leg>`, run in the background with JOBS build
# and test jobs; at most CHECK_LEGS legs run at once (default: all), the
# longest first.  A leg's output goes to build-logs/<leg>.log and nothing
# of it to the terminal, so that legs running together stay readable: the
# terminal gets a line when a leg starts and when it ends.  Every leg runs
# to its end even when another fails.  Last comes a table of each leg's
# result and wall time, then the last lines of each failed leg's log; the
# exit status is 1 when any leg failed.
#
# Side by side, the legs share the processor: a 2-core machine is kept busy
# while one leg links, starts Wine or runs its last long test.  Memory is
# what bounds CHECK_LEGS: the compilers and valgrind of every running leg
# at once (about 0.5 GiB a job; valgrind's programs double their size).
set -uo pipefail
cd "$(dirname "$0")/.."

all_legs=(valgrind native windows asan fuzz i686) # longest first
legs=("$@")
[ ${#legs[@]} -eq 0 ] && legs=("${all_legs[@]}")
for leg in "${legs[@]}"; do
  case " ${all_legs[*]} " in
    *" $leg "*) ;;
    *) echo "check: unknown leg '$leg' (${all_legs[*]})" >&2; exit 2 ;;
  esac
done

jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
at_once=${CHECK_LEGS:-${#legs[@]}}
[ "$at_once" -ge 1 ] 2>/dev/null || { echo "check: CHECK_LEGS must be 1 or more" >&2; exit 2; }
logs=build-logs
tail_lines=${CHECK_TAIL_LINES:-60}
mkdir -p "$logs"

declare -A pid started seconds result
queue=("${legs[@]}")
running=()
start=$(date +%s)

clock() { printf '%dm%02ds' $(($1 / 60)) $(($1 % 60)); }

launch() {
  local leg=$1
  # A session of its own, so that an interrupt can end the leg's whole
  # tree (make, cmake, the compilers, ctest, the tests).
  setsid -w make --no-print-directory "check-$leg" JOBS="$jobs" >"$logs/$leg.log" 2>&1 </dev/null &
  pid[$leg]=$!
  started[$leg]=$(date +%s)
  running+=("$leg")
  echo "check: $leg started ($logs/$leg.log)"
}

stop_all() {
  for leg in "${running[@]}"; do
    kill -TERM -- "-${pid[$leg]}" 2>/dev/null
  done
  echo "check: interrupted" >&2
  exit 130
}
trap stop_all INT TERM

# Waits for one running leg to end and records it.
reap() {
  local ended='' status leg still=()
  wait -n -p ended
  status=$?
  if [ -z "$ended" ]; then
    # Interrupted by a signal the trap did not end the run for, or (which
    # should not happen) no leg left to wait for.
    [ -n "$(jobs -pr)" ] && return
    for leg in "${running[@]}"; do
      seconds[$leg]=$(($(date +%s) - started[$leg]))
      result[$leg]=FAILED
    done
    running=()
    return
  fi
  for leg in "${running[@]}"; do
    if [ "${pid[$leg]}" != "$ended" ]; then
      still+=("$leg")
      continue
    fi
    seconds[$leg]=$(($(date +%s) - started[$leg]))
    if [ "$status" -eq 0 ]; then result[$leg]=passed; else result[$leg]=FAILED; fi
    echo "check: $leg ${result[$leg]} after $(clock "${seconds[$leg]}")"
  done
  running=("${still[@]}")
}

while [ ${#queue[@]} -gt 0 ] || [ ${#running[@]} -gt 0 ]; do
  while [ ${#queue[@]} -gt 0 ] && [ ${#running[@]} -lt "$at_once" ]; do
    launch "${queue[0]}"
    queue=("${queue[@]:1}")
  done
  reap
done
total=$(($(date +%s) - start))

failed=()
echo
printf '%-10s %-8s %10s\n' leg result 'wall time'
for leg in "${legs[@]}"; do
  printf '%-10s %-8s %10s\n' "$leg" "${result[$leg]}" "$(clock "${seconds[$leg]}")"
  [ "${result[$leg]}" = passed ] || failed+=("$leg")
done
printf '%-10s %-8s %10s\n' 'make check' "$([ ${#failed[@]} -eq 0 ] && echo passed || echo FAILED)" \
  "$(clock "$total")"

for leg in "${failed[@]}"; do
  echo
  echo "==== $leg failed: the last $tail_lines lines of $logs/$leg.log"
  tail -n "$tail_lines" "$logs/$leg.log"
done
[ ${#failed[@]} -eq 0 ]
