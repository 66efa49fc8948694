#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up of procsim4 and of procsim-lab to their first shown frame, against
# the toolkit's floors: a minimal Qt Widgets program showing one empty
# window, and one showing a line of text (which pays the toolkit's one-time
# text set-up, the font database, as every real window does). Goals: procsim4
# at most 1.3 times the text floor (beyond: 1.1), procsim-lab at most 1.5.
#
#   bash bench/startup.sh                 (builds in build/default)
#   PROCSIM_BUILD_DIR=build/x bash bench/startup.sh
#   ROUNDS=21 RUNS=5 bash bench/startup.sh (11 rounds of 5 runs by default)
#
# The programs end right after their first paint (bench/gui/first_frame.h);
# procsim4_first_frame and procsim_lab_first_frame are the programs' own
# entries with only that quit added, since neither reads a command line or
# an environment that could stop it. They start with a settings folder of
# their own that held nothing, as on a user's first day.
# They draw on a private Xvfb display when one can be started, so that the
# X11 platform plugin, the fonts and the frame's flush are all measured;
# otherwise on Qt's offscreen platform.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
procsim_install_deps hyperfine xvfb xauth

if [ -n "${PROCSIM_BUILD_DIR:-}" ]; then
  build=$PROCSIM_BUILD_DIR
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
else
  build=build/default
  cmake --preset default >/dev/null
fi
cmake --build "$build" -j "$(nproc)" --target procsim4_first_frame procsim_lab_first_frame qt_floor_first_frame qt_text_floor_first_frame

xvfb_pid=
cleanup() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true; }
trap cleanup EXIT
if command -v Xvfb >/dev/null; then
  for n in $(seq 90 120); do
    [ -e "/tmp/.X11-unix/X$n" ] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
    export DISPLAY=":$n" QT_QPA_PLATFORM=xcb
    break
  done
fi
[ -n "$xvfb_pid" ] || export QT_QPA_PLATFORM=offscreen
echo "platform: $QT_QPA_PLATFORM ${DISPLAY:-}"

export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
chmod 700 "$XDG_RUNTIME_DIR"
# Rounds of a few runs each, the three programs one after the other in every
# round, so that a slow stretch of the machine falls on all three alike;
# medians over all runs.
rounds=${ROUNDS:-11}
runs=${RUNS:-5}
out=$build/bench/startup
mkdir -p "$out"
rm -f "$out"/round-*.json
rm -rf "$out/settings"
export XDG_CONFIG_HOME=$out/settings
for round in $(seq "$rounds"); do
  hyperfine --warmup 2 --runs "$runs" -N --style none --export-json "$out/round-$round.json" \
    -n floor "$build/bench/gui/qt_floor_first_frame" \
    -n text-floor "$build/bench/gui/qt_text_floor_first_frame" \
    -n procsim4 "$build/bench/gui/procsim4_first_frame" \
    -n procsim-lab "$build/bench/gui/procsim_lab_first_frame" \
    >/dev/null 2>&1
done

python3 - "$out" <<'PY'
import glob, json, statistics, sys
wall, cpu = {}, {}
for path in sorted(glob.glob(sys.argv[1] + "/round-*.json")):
    for r in json.load(open(path))["results"]:
        wall.setdefault(r["command"], []).extend(r["times"])
        cpu.setdefault(r["command"], []).append(r["user"] + r["system"])  # a mean per round
med = {k: statistics.median(v) * 1000 for k, v in wall.items()}
cpu_med = {k: statistics.median(v) * 1000 for k, v in cpu.items()}
n = len(wall["procsim4"])
for k in ("floor", "text-floor", "procsim4", "procsim-lab"):
    print(f"{k:10s} {med[k]:6.1f} ms to the first frame (median of {n}), CPU {cpu_med[k]:6.1f} ms")
print(f"procsim4 / text floor {med['procsim4'] / med['text-floor']:.2f} (goal <= 1.30, beyond: 1.10); "
      f"procsim4 / floor {med['procsim4'] / med['floor']:.2f}")
print(f"procsim-lab / text floor {med['procsim-lab'] / med['text-floor']:.2f} (goal <= 1.50); "
      f"procsim-lab / floor {med['procsim-lab'] / med['floor']:.2f}")
PY
