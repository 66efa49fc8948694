#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Throughput of procsim-script: a script of mixed user events (no "show") over
# about 1,000 live processes, with the clock running and a protocol file open,
# as a ratio to the parsing floor (bench/floor/parse_floor.cpp: the same script
# read and split into words). The floor and the program run alternately, and
# each figure is the fastest of its rounds.
#
#   bash bench/bench_script.sh [--build DIR] [--edition N] [--lines N] [--live N]
#                              [--rounds N] [--trace] [--stats N] [--no-protocol]
#                              [--keep] [--check]
#
# --build DIR    build folder holding script/procsim-script (default build/default,
#                an optimised build); the floor always comes from build/default
# --edition N    edition 1 to 4 (default: each in turn)
# --lines N      script length (default 1000000)
# --live N       processes kept alive, about (default 1000)
# --rounds N     timed runs of each (default 3)
# --trace        also time the run with --trace (its output goes to /dev/null)
#                and print its ratio to the untraced run
# --stats N      a "stats" line after every N lines
# --no-protocol  run without a protocol file
# --keep         keep the generated scripts (their folder is printed)
# --check        run each script once more with a final "show" and print how
#                many processes each list holds at the end
#
# Prints, for each edition, the lines refused (standard error's lines) and the
# lines per second of the program and the floor. The generator is awk with a
# fixed seed, so every run times the same script.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
procsim_install_deps

build=build/default
editions="1 2 3 4"
lines=1000000
live=1000
rounds=3
trace=0
stats=0
protocol=1
keep=0
check=0
while [ $# -gt 0 ]; do
  case $1 in
    --build) build=$2; shift 2 ;;
    --edition) editions=$2; shift 2 ;;
    --lines) lines=$2; shift 2 ;;
    --live) live=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --trace) trace=1; shift ;;
    --stats) stats=$2; shift 2 ;;
    --no-protocol) protocol=0; shift ;;
    --keep) keep=1; shift ;;
    --check) check=1; shift ;;
    *) echo "bench_script.sh: unknown argument '$1'" >&2; exit 2 ;;
  esac
done

cmake --preset default >/dev/null
cmake --build --preset default --target parse_floor -j 6 >/dev/null
floor=build/default/bench/parse_floor
program=$build/script/procsim-script
if [ "$build" = build/default ]; then
  cmake --build --preset default --target procsim-script -j 6 >/dev/null
fi
[ -x "$program" ] || { echo "bench_script.sh: no $program; build the target procsim-script first" >&2; exit 2; }
[ -x "$floor" ] || { echo "bench_script.sh: no $floor" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/bench_script.XXXXXX")
[ $keep = 1 ] || trap 'rm -rf "$work"' EXIT

# generate EDITION: the script on standard output.
generate() {
  LC_ALL=C awk -v lines="$lines" -v live="$live" -v edition="$1" -v protocol="$protocol" \
    -v stats="$stats" -v logfile="$work/bench.log" '
  function out(s) {
    if (n < lines) { print s; n++ }
    if (stats && n < lines && n % stats == 0) { print "stats"; n++ }
  }
  function r(k) { return int(rand() * k) }
  # The generator keeps the device boxes as the panel does, so that it types a
  # file name only into a shown box. "Ismenit" loads the devices of a row it does
  # not know: the boxes are then "?" until they are set again.
  function setBox(box, e,   c) {
    for (c = 1; c <= 3; c++)
      if (c != box && e != "blank" && panel[c] == e) e = "blank"  # a collision falls back to blank
    out("device " box " " (e == "blank" ? "blank" : e))
    panel[box] = e
    if (e ~ /^(DISK|TAPE)/) out("file " box " f" r(1000))
  }
  function knownBoxes(   c) {
    for (c = 1; c <= 3; c++)
      if (panel[c] == "?") { out("device " c " blank"); panel[c] = "blank" }
  }
  function pickDevice(box) {
    knownBoxes()
    # Most processes ask for no device in a box.
    setBox(box, r(10) < 7 ? "blank" : devs[r(6) + 1])
  }
  function admit() {
    out("name p" next_name++)
    out("priority " r(256))
    out("memory " r(32768))
    pickDevice(1)
    if (r(4) == 0) pickDevice(2)
    else if (panel[2] != "blank") setBox(2, "blank")
    if (panel[3] != "blank") setBox(3, "blank")
    if (edition == 4) out("io " (r(20) + 1))
    out("ok")
    alive++
  }
  BEGIN {
    srand(20051221)
    split("DISK0 DISK1 TAPE0 TAPE1 PLTTR PRINT", devs, " ")
    split("available away run", lists, " ")
    n = 0; next_name = 0; alive = 0
    panel[1] = panel[2] = panel[3] = "blank"
    if (protocol) out("protocol " logfile)
    if (edition > 1) out("runos")
    while (alive < live && n < lines) admit()
    while (n < lines) {
      e = r(100)
      if (e < 30) {
        # Edition 1 has no clock: its processor moves on when the running
        # process ends, and a new one keeps the system at about `live`.
        if (edition > 1) out("tick")
        else if (alive > live * 0.9) { out("endproc"); alive-- }
        else admit()
      } else if (e < 60) {
        # A popup command on one row; the focus then leaves the list, which
        # clears its selection (otherwise the run list would keep winning).
        c = r(100)
        if (c < 25 && alive > live * 0.9) {
          l = "run"; cmd = "delete"; alive--
        } else {
          l = r(10) < 8 ? "available" : (r(2) ? "away" : "run")
          cmd = c < 45 ? "up" : (c < 90 ? "down" : "change")
        }
        out("select " l " " (l == "available" ? r(10) : 0))
        out("popup")
        out(cmd)
        if (cmd == "change") {
          out("priority " r(256))
          out("ok")
          panel[1] = panel[2] = panel[3] = "?"
        }
        out("deselect " l)
      } else if (e < 64) {
        if (alive > live * 0.9) { out("endproc"); alive-- }
      } else if (e < 80) {
        if (alive < live * 1.1) admit()
      } else {
        # typing without "Ok": the panel alone
        t = r(4)
        if (t == 0) out("name q" r(100000))
        else if (t == 1) out("priority " r(300))
        else if (t == 2) out("memory " r(40000))
        else pickDevice(r(3) + 1)
      }
    }
  }'
}

now() { date +%s.%N; }

# seconds BEGIN END
seconds() { awk -v s="$1" -v e="$2" 'BEGIN { printf "%.6f", e - s }'; }

# fastest KEY SECONDS: keeps the smallest time seen under KEY.
declare -A best
fastest() {
  if [ -z "${best[$1]:-}" ] || awk -v a="$2" -v b="${best[$1]}" 'BEGIN { exit !(a < b) }'; then
    best[$1]=$2
  fi
}

# run_program EDITION SCRIPT [--trace]: one timed run; sets status.
run_program() {
  local start end
  start=$(now)
  status=0
  "$program" --edition "$1" --date 21.12.2005 --time 9:05:07 ${3:-} "$2" \
    >"${out:-/dev/null}" 2>"$work/stderr" || status=$?
  end=$(now)
  rm -f "$work/bench.log"
  if [ "$status" -gt 1 ]; then
    echo "bench_script.sh: procsim-script failed:" >&2
    head -n 5 "$work/stderr" >&2
    exit 1
  fi
  elapsed=$(seconds "$start" "$end")
}

run_floor() {
  local start end
  start=$(now)
  "$floor" "$1" >/dev/null
  end=$(now)
  elapsed=$(seconds "$start" "$end")
}

for edition in $editions; do
  script=$work/edition$edition.script
  generate "$edition" >"$script"
  n=$(wc -l <"$script")
  for ((round = 0; round < rounds; round++)); do
    run_floor "$script"; fastest "floor$edition" "$elapsed"
    run_program "$edition" "$script"; fastest "run$edition" "$elapsed"
    if [ $trace = 1 ]; then
      run_program "$edition" "$script" --trace; fastest "trace$edition" "$elapsed"
    fi
  done
  refused=$(wc -l <"$work/stderr")
  awk -v e="$edition" -v n="$n" -v rf="$refused" -v live="$live" -v p="$protocol" \
    -v f="${best[floor$edition]}" -v r="${best[run$edition]}" -v t="${best[trace$edition]:-0}" 'BEGIN {
    printf "edition %d: %d lines, about %d live, protocol %s, %d lines refused\n", e, n, live,
      p ? "on" : "off", rf
    printf "  floor  %8.3f s %10d lines/s\n", f, n / f
    printf "  run    %8.3f s %10d lines/s  %6.1f x the floor\n", r, n / r, r / f
    if (t > 0)
      printf "  trace  %8.3f s %10d lines/s  %6.1f x the untraced run\n", t, n / t, t / r
  }'
  if [ $check = 1 ]; then
    { cat "$script"; echo show; } |
      "$program" --edition "$edition" --date 21.12.2005 --time 9:05:07 2>/dev/null |
      tail -n 1 | awk '{
        for (k = 1; k <= 3; k++) {
          name = k == 1 ? "run" : (k == 2 ? "available" : "away")
          i = index($0, "\"" name "\":[")
          s = substr($0, i); depth = 1; rows = 0
          for (j = length(name) + 5; j <= length(s); j++) {
            c = substr(s, j, 1)
            if (c == "[") { depth++; if (depth == 2) rows++ }
            else if (c == "]") { if (depth == 1) break; depth-- }
          }
          printf "%s %d rows  ", name, rows
        }
        print ""
      }'
  fi
done
[ $keep = 1 ] && echo "kept: $work"
exit 0
