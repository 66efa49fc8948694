#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders procsim-lab's icon into lab/desktop/icons and its screenshots into
# docs/screenshots/procsim-lab*.png, on Qt's offscreen platform with the
# Fusion style, so that the pictures do not depend on the desktop.
#   bash scripts/lab-art.sh            (builds in build/default)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
procsim_install_deps

build=${PROCSIM_BUILD_DIR:-build/default}
[ -n "${PROCSIM_BUILD_DIR:-}" ] || cmake --preset default >/dev/null
cmake --build "$build" -j "$(nproc)" --target procsim_lab_art
export QT_QPA_PLATFORM=offscreen QT_STYLE_OVERRIDE=Fusion
"$build/lab/ui/procsim_lab_art" icons lab/desktop/icons
"$build/lab/ui/procsim_lab_art" screenshots docs/screenshots
