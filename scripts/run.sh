#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the programs and starts one edition: bash scripts/run.sh [procsim1|procsim2|procsim3|procsim4]
# or another program with its arguments: bash scripts/run.sh procsim-lab|procsim-script|procsim-exercise [ARGS...]
# or builds the browser edition and serves it on 127.0.0.1: bash scripts/run.sh web [PORT]
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = web ]; then
  exec bash scripts/web.sh serve "${2:-8080}"
fi
source scripts/deps.sh
procsim_install_deps

program=${1:-procsim4}
[ $# -gt 0 ] && shift
case "$program" in
  procsim1|procsim2|procsim3|procsim4) path=app/$program ;;
  procsim-lab) path=lab/$program ;;
  procsim-script) path=script/$program ;;
  procsim-exercise) path=exercise/$program ;;
  *) echo "usage: $0 [procsim1|procsim2|procsim3|procsim4|procsim-lab|procsim-script|procsim-exercise [ARGS...]|web [PORT]]" >&2; exit 2 ;;
esac
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target "$program" >&2  # the program's output stays its own
exec "build/default/$path" "$@"
