#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The exercises in WebAssembly make the same sets as the native build: builds
# procsim-exercise with Debian's emscripten into build/web-exercise (run under
# node) and compares, byte for byte, a set of every topic and a grading with
# those of build/default.
#
#   bash scripts/exercise-wasm.sh [--count K]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
procsim_install_deps emscripten nodejs
count=20
[ "${1:-}" = "--count" ] && count=$2

# emcc at -O1 and above runs node tools that live in Debian's node path.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
emcmake cmake -S . -B build/web-exercise -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel -DPROCSIM_WERROR=ON \
  -DPROCSIM_BUILD_BENCH=OFF -DPROCSIM_BUILD_APP=OFF -DCMAKE_CXX_FLAGS=-fexceptions \
  -DCMAKE_EXE_LINKER_FLAGS="-fexceptions -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1" \
  -Dnlohmann_json_DIR="$PWD/web/wasm/cmake" >/dev/null
cmake --build build/web-exercise -j "${PROCSIM_JOBS:-6}" --target procsim-exercise
cmake --preset default >/dev/null
cmake --build --preset default -j "${PROCSIM_JOBS:-6}" --target procsim-exercise

native=build/default/exercise/procsim-exercise
# node 20 loads a module of this emscripten only without its own fetch.
wasm() { node --no-experimental-fetch build/web-exercise/exercise/procsim-exercise.js "$@"; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
differ=0
for case in "admission 1" "admission 4" "takeover 3" "rotation 2" "io 4" "compare 1,2" "compare 2,3" \
  "mixed 1" "mixed 4"; do
  set -- $case
  "$native" make --topic "$1" --edition "$2" --count "$count" --seed 5 >"$work/native.json"
  wasm make --topic "$1" --edition "$2" --count "$count" --seed 5 >"$work/wasm.json"
  if cmp -s "$work/native.json" "$work/wasm.json"; then
    echo "same bytes: $case"
  else
    echo "DIFFER: $case"
    differ=1
  fi
done
# Every lists answer left empty: each graded with its explanations.
python3 - "$work/native.json" >"$work/answers.json" <<'PY'
import json, sys
s = json.load(open(sys.argv[1]))
print(json.dumps({e["id"]: {q["id"]: {"run": None, "available": [], "away": []}
                            for q in e["questions"] if q["kind"] == "lists"} for e in s["exercises"]}))
PY
"$native" grade "$work/native.json" "$work/answers.json" >"$work/native.grade"
wasm grade "$work/native.json" "$work/answers.json" >"$work/wasm.grade"
if cmp -s "$work/native.grade" "$work/wasm.grade"; then echo "same grading"; else echo "DIFFER: grading"; differ=1; fi
exit "$differ"
