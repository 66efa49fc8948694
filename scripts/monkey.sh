#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The long run of the workbench's monkey, under AddressSanitizer and UBSan:
# runs of two minutes each with a new seed, offscreen and on a private X
# server with a window manager by turns, for SECONDS in all (default 1800).
# Prints each run's seed, events and launches; on a finding, the seed and the
# last events, and exits 1.
#   bash scripts/monkey.sh [SECONDS] [FIRST-SEED]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
procsim_install_deps
seconds="${1:-1800}"
seed="${2:-$(date +%s)}"

cmake --preset sanitize >/dev/null
cmake --build --preset sanitize --target lab_monkey -j "$(nproc)"
bin=build/sanitize/tests/lab/ui/lab_monkey
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/app/x11_lsan.supp"
export QT_STYLE_OVERRIDE=Fusion

end=$(($(date +%s) + seconds))
runs=0
while [ "$(date +%s)" -lt "$end" ]; do
  left=$((end - $(date +%s)))
  run=$((left < 120 ? left : 120))
  [ "$run" -gt 0 ] || break
  log=$(mktemp)
  status=0
  if [ $((runs % 2)) = 0 ]; then
    where=offscreen
    QT_QPA_PLATFORM=offscreen bash tests/lab/ui/monkey_run.sh "$bin" --seed "$seed" \
      --seconds "$run" >"$log" 2>&1 || status=$?
  else
    where="Xvfb and openbox"
    bash tests/app/x11_run.sh bash tests/lab/ui/monkey_run.sh "$bin" --seed "$seed" \
      --seconds "$run" >"$log" 2>&1 || status=$?
  fi
  grep -v 'does not support\|XDG_RUNTIME_DIR\|OpenType support missing' "$log" | sed "s/^/[$where] /" || true
  rm -f "$log"
  [ "$status" = 0 ] || { echo "monkey: finding with seed $seed ($where)"; exit 1; }
  runs=$((runs + 1))
  seed=$((seed + 1))
done
echo "monkey: $runs runs, no finding"
