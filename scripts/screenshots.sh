#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders each edition's window, with processes in all three lists, into
# docs/screenshots/procsim1.png to procsim4.png, on Qt's offscreen platform
# with the Fusion style, so that the pictures do not depend on the desktop.
#   bash scripts/screenshots.sh            (builds in build/default)
#   PROCSIM_BUILD_DIR=build/x bash scripts/screenshots.sh
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
procsim_install_deps

if [ -n "${PROCSIM_BUILD_DIR:-}" ]; then
  build=$PROCSIM_BUILD_DIR
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
else
  build=build/default
  cmake --preset default >/dev/null
fi
cmake --build "$build" -j "$(nproc)" --target procsim_art
QT_QPA_PLATFORM=offscreen QT_STYLE_OVERRIDE=Fusion "$build/app/procsim_art" screenshots docs/screenshots
