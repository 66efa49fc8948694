#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the engine in WebAssembly with Debian's emscripten into build/web and
# copies procsim-engine and procsim-exercises (.mjs and .wasm) into
# web/src/engine/ for the page.
set -euo pipefail
cd "$(dirname "$0")/../.."
# emcc at -O1 and above runs node tools that live in Debian's node path.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
emcmake cmake -S . -B build/web -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel -DCMAKE_CXX_FLAGS_MINSIZEREL="-Oz -DNDEBUG" -DPROCSIM_WERROR=ON \
  -DPROCSIM_BUILD_BENCH=OFF -DPROCSIM_BUILD_APP=OFF -DCMAKE_CXX_FLAGS=-fexceptions \
  -Dnlohmann_json_DIR="$PWD/web/wasm/cmake" >/dev/null
cmake --build build/web -j "${PROCSIM_JOBS:-6}" --target procsim_engine procsim_exercises
mkdir -p web/src/engine
for m in procsim-engine procsim-exercises; do
  cp build/web/web/wasm/$m.mjs build/web/web/wasm/$m.wasm web/src/engine/
done
