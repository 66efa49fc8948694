#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The browser edition: bash scripts/web.sh build | test | serve [PORT] | bench | screenshot
#   build  installs what is missing (Debian's emscripten, nodejs and npm where
#          node is absent, the npm packages of web/package-lock.json), builds
#          the engine in WebAssembly and the page into web/dist
#   test   builds, then runs the unit tests (Vitest) and the end-to-end tests
#          in Debian's chromium against build/default's procsim-script and
#          procsim-exercise
#   serve  builds, then serves web/dist on 127.0.0.1 and prints the address
#   bench  builds, then measures the page in headless chromium
#   screenshot  builds, then renders docs/screenshots/procsim-web.png
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
# Only what the browser edition needs, not the desktop's Qt.
PROCSIM_PACKAGES=(cmake ninja-build nlohmann-json3-dev)

web_packages=(emscripten)
command -v node >/dev/null && command -v npm >/dev/null || web_packages+=(nodejs npm)

web_build() {
  procsim_install_deps "${web_packages[@]}" "$@"
  bash web/wasm/build.sh
  (cd web && npm ci --no-audit --no-fund --loglevel=error && npm run --silent build)
}

case "${1:-build}" in
  build) web_build ;;
  test)
    web_build chromium g++ pkg-config
    [ -x build/default/script/procsim-script ] && [ -x build/default/exercise/procsim-exercise ] || {
      cmake --preset default >/dev/null
      cmake --build --preset default -j "$(nproc)" --target procsim-script procsim-exercise
    }
    (cd web && npx vitest run && node tests/e2e/run.mjs --tool "$PWD/../build/default/script/procsim-script" \
      --exercise "$PWD/../build/default/exercise/procsim-exercise")
    ;;
  serve)
    web_build
    exec node web/serve.mjs web/dist "${2:-8080}"
    ;;
  bench)
    web_build chromium
    (cd web && node bench/page_bench.mjs)
    ;;
  screenshot)
    web_build chromium
    (cd web && node screenshot.mjs ../docs/screenshots/procsim-web.png)
    ;;
  *) echo "usage: $0 [build|test|serve [PORT]|bench|screenshot]" >&2; exit 2 ;;
esac
