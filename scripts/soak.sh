#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The long run of the random-load test: EVENTS events per edition (default
# 1,000,000), the four editions at once, every invariant checked after every
# event. Prints the events, time and rate of each edition.
#   bash scripts/soak.sh [EVENTS] [SEED]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
procsim_install_deps
events="${1:-1000000}"
seed="${2:-20240601}"

# PROCSIM_SOAK_BUILD names another build folder (optimised) to use instead of the preset's.
build="${PROCSIM_SOAK_BUILD:-}"
if [ -n "$build" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPROCSIM_BUILD_APP=OFF >/dev/null
  cmake --build "$build" --target reliability_tests -j "$(nproc)"
else
  build=build/default
  cmake --preset default >/dev/null
  cmake --build --preset default --target reliability_tests -j "$(nproc)"
fi

bin="$build/tests/reliability/reliability_tests"
logs="$build/soak"
mkdir -p "$logs"
start=$(date +%s)
pids=()
for e in 1 2 3 4; do
  PROCSIM_SOAK_EVENTS="$events" PROCSIM_SOAK_SEED="$seed" \
    "$bin" --gtest_filter="Editions/RandomLoad.InvariantsHoldAfterEveryEvent/Edition$e" \
    >"$logs/edition$e.log" 2>&1 &
  pids+=($!)
done
status=0
for p in "${pids[@]}"; do wait "$p" || status=1; done
end=$(date +%s)

for e in 1 2 3 4; do
  grep -E "^edition $e:|^  (events|counted):" "$logs/edition$e.log" || true
  grep -E 'FAILED|Failure' -A8 "$logs/edition$e.log" | head -40 || true
done
echo "==== $events events per edition, seed $seed: $([ $status = 0 ] && echo 'all invariants held' || echo FAILED) in $((end - start)) s"
exit "$status"
