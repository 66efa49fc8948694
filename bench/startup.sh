#!/usr/bin/env bash
# Start-up of procsim4 to its first shown frame, against the toolkit's floor
# (a minimal Qt Widgets program showing one empty window), side by side in
# one hyperfine run. Goal: procsim4 at most 1.3 times the floor. For scale,
# the floor with one line of text is measured too: the toolkit's one-time
# text set-up (the font database), which the empty floor never pays.
#
#   bash bench/startup.sh                 (builds in build/default)
#   PROCSIM_BUILD_DIR=build/x bash bench/startup.sh
#
# Both programs end right after their first paint (bench/gui/first_frame.h);
# procsim4_first_frame is procsim4's own entry with only that quit added,
# since procsim4 reads no command line or environment that could stop it.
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
cmake --build "$build" -j "$(nproc)" --target procsim4_first_frame qt_floor_first_frame qt_text_floor_first_frame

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
out=$build/bench/startup.json
hyperfine --warmup 5 --runs "${RUNS:-40}" -N --export-json "$out" \
  -n floor "$build/bench/gui/qt_floor_first_frame" \
  -n text-floor "$build/bench/gui/qt_text_floor_first_frame" \
  -n procsim4 "$build/bench/gui/procsim4_first_frame"

python3 - "$out" <<'PY'
import json, sys
r = {x["command"]: x for x in json.load(open(sys.argv[1]))["results"]}
floor, text, ours = (r[k]["mean"] for k in ("floor", "text-floor", "procsim4"))
print(f"floor {floor*1000:.1f} ms, text floor {text*1000:.1f} ms, procsim4 {ours*1000:.1f} ms")
print(f"procsim4 / floor {ours/floor:.2f} (goal <= 1.30); procsim4 / text floor {ours/text:.2f}")
PY
