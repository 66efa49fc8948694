#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package (cpack --preset deb, from the default build) and
# checks it as a distribution would: lintian must report no error and no
# warning.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
procsim_install_deps lintian

cmake --preset default >/dev/null
cmake --build --preset default -j "${PROCSIM_JOBS:-$(nproc)}"
cpack --preset deb
deb=$(ls -t build/default/procsim_*.deb | head -n1)
lintian --fail-on error,warning --tag-display-limit 0 "$deb"
echo "lintian: no error and no warning in $deb"
