#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets (clang, preset "fuzz") and runs each for the
# given number of seconds (default 60), all at once, each with its own
# corpus under build/fuzz/corpus/. Prints the executions of every target.
# A failing input is kept under build/fuzz/findings/TARGET/; add its bytes as
# a case of tests/reliability/fuzz_regression_test.cpp.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
procsim_install_deps clang libclang-rt-14-dev
seconds="${1:-60}"
targets=(fuzz_number_box fuzz_ini_file fuzz_ini_text fuzz_script_line)

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target "${targets[@]}" -j "$(nproc)"

root=build/fuzz
seed() {  # seed FILE TEXT: a starting input, unless the corpus has it already
  [ -e "$1" ] || printf '%b' "$2" >"$1"
}
for t in "${targets[@]}"; do mkdir -p "$root/corpus/$t" "$root/findings/$t"; done
seed "$root/corpus/fuzz_number_box/a" '007'
seed "$root/corpus/fuzz_number_box/b" ' -$1F'
seed "$root/corpus/fuzz_number_box/c" '0x7fff'
seed "$root/corpus/fuzz_script_line/a" 'device 1 DISK0'
seed "$root/corpus/fuzz_script_line/b" 'select available 3'
seed "$root/corpus/fuzz_script_line/c" 'file 2 a b'
# The two profile targets take the same input.
for t in fuzz_ini_file fuzz_ini_text; do
  seed "$root/corpus/$t/a" '\x00[Orvex]\nautor_name=Drimble\n\n[Protocol]\nmess0=x\n\xff\x00\x02\x00y\xff\x00\x02\x01z\xff'
  seed "$root/corpus/$t/b" '\x01; comment\r\n[a]\r\nk=1\r\n\xff\x00\x07\x04v\xff\x0c note\xff\x0d\x00\x00\x00w\xff'
done

# The profile writer's target spends most of its time in system calls and
# waits (each writer object opens and closes a file watch), so it runs as
# several processes sharing one corpus.
ini_jobs="${PROCSIM_FUZZ_INI_JOBS:-6}"
shopt -s nullglob
status=0
for t in "${targets[@]}"; do
  extra=()
  [ "$t" = fuzz_ini_file ] && [ "$ini_jobs" -gt 1 ] && extra=(-jobs="$ini_jobs" -workers="$ini_jobs")
  rm -f "$root/findings/$t"/fuzz-*.log
  ( cd "$root/findings/$t" &&
    exec "../../fuzz/$t" -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 \
      -artifact_prefix="./" "${extra[@]}" "../../corpus/$t" ) >"$root/findings/$t/log" 2>&1 &
done
for t in "${targets[@]}"; do wait -n || status=1; done

echo "==== fuzz runs of ${seconds} s"
for t in "${targets[@]}"; do
  log="$root/findings/$t/log"
  # Several workers each write their own log, fuzz-N.log, beside it.
  logs=("$log" "$root/findings/$t"/fuzz-*.log)
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "${logs[@]}" | awk '{ n += $1 } END { print n + 0 }')
  corpus=$(find "$root/corpus/$t" -type f | wc -l)
  found=$(find "$root/findings/$t" -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' | wc -l)
  printf '%-18s %12s executions, corpus %5d inputs, %d finding(s)\n' "$t" "${execs:-?}" "$corpus" "$found"
  if [ "$found" -gt 0 ]; then
    status=1
    grep -h -m1 -E 'check failed|ERROR' "${logs[@]}" || true
  fi
done
exit "$status"
