#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds every target, and runs every test, the two ways a user or a packager
# builds outside the presets: a plain Release build (-O3), and a build with
# Debian's hardening flags from dpkg-buildflags, as a package build passes
# them. Warnings are errors here too, so that neither way shows any.
#
#   bash scripts/build-modes.sh            (build/release and build/dpkg)
#   bash scripts/build-modes.sh release    (one of them: release or dpkg)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
procsim_install_deps dpkg-dev

jobs=${PROCSIM_JOBS:-$(nproc)}
modes=("$@")
[ ${#modes[@]} -gt 0 ] || modes=(release dpkg)

for mode in "${modes[@]}"; do
  start=$SECONDS
  build=build/$mode
  case $mode in
    release)
      cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPROCSIM_WERROR=ON >/dev/null
      ;;
    dpkg)
      # What debhelper hands to CMake: no build type of CMake's own, the
      # preprocessor flags with the compiler flags, the linker flags.
      eval "$(dpkg-buildflags --export=sh)"
      cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=None -DPROCSIM_WERROR=ON \
        -DCMAKE_CXX_FLAGS="$CPPFLAGS $CXXFLAGS" \
        -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" -DCMAKE_SHARED_LINKER_FLAGS="$LDFLAGS" >/dev/null
      ;;
    *)
      echo "unknown mode: $mode (release or dpkg)" >&2
      exit 2
      ;;
  esac
  echo "==== $mode build"
  cmake --build "$build" -j "$jobs"
  echo "==== $mode tests"
  ctest --test-dir "$build" -j "$jobs" --output-on-failure --no-tests=error
  echo "==== $mode: $((SECONDS - start)) s"
done
