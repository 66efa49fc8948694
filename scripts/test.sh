#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds everything and runs every test, in the normal and the sanitizer build,
# then builds the browser edition and runs its tests.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
procsim_install_deps

echo "==== format check"
bash scripts/format.sh --check

jobs=$(nproc)
for preset in default sanitize; do
  echo "==== $preset build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "==== $preset tests"
  ctest --preset "$preset" -j "$jobs"
done

echo "==== web build and tests"
bash scripts/web.sh test
