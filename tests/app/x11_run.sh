#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a program on a private X server (Xvfb), under a window manager
# (openbox) where one is installed, as a user's desktop would show it.
#
#   x11_run.sh PROGRAM [ARGS...]
#
# Exits 77 (skipped) where Xvfb or xprop is missing. X11_SCREEN sets the
# screen (1280x1024x24 by default).
set -uo pipefail
for tool in Xvfb xprop; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed: skipped"; exit 77; }
done
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display itself and writes its number once it listens.
Xvfb -displayfd 3 -screen 0 "${X11_SCREEN:-1280x1024x24}" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
# Polled until a deadline far above what a loaded machine takes; a helper
# that dies or does not come in time is named, with its log.
deadline=$((SECONDS + 60))
until [ -s "$work/display" ]; do
  kill -0 "${pids[0]}" 2>/dev/null && [ $SECONDS -lt $deadline ] || {
    cat "$work/xvfb.log"
    echo "Xvfb did not report its display within 60 s"
    exit 1
  }
  sleep 0.05
done
export DISPLAY=":$(head -n1 "$work/display")" QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR="$work" XDG_CONFIG_HOME="$work"

if command -v openbox >/dev/null; then
  openbox --config-file /dev/null >"$work/openbox.log" 2>&1 &
  pids+=($!)
  deadline=$((SECONDS + 60))
  until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    kill -0 "${pids[1]}" 2>/dev/null && [ $SECONDS -lt $deadline ] || {
      cat "$work/openbox.log" "$work/xvfb.log"
      kill -0 "${pids[0]}" 2>/dev/null && xvfb="still runs" || xvfb="has ended"
      [ -S "/tmp/.X11-unix/X${DISPLAY#:}" ] && socket=present || socket=missing
      echo "openbox did not take display $DISPLAY within 60 s (Xvfb $xvfb, its socket file $socket)"
      exit 1
    }
    sleep 0.05
  done
fi
"$@"
