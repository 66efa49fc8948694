#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Formats the tracked C++ files with clang-format and the project's .clang-format.
#
#   scripts/format.sh           rewrites every file whose layout differs
#   scripts/format.sh --check   changes nothing; lists the files whose layout
#                               differs and exits 1 when there is one
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
procsim_install_deps

check=0
case ${1-} in
  "") ;;
  --check) check=1 ;;
  *) echo "usage: scripts/format.sh [--check]" >&2; exit 2 ;;
esac

# The style is written for version 14, Debian 12's; another version may lay
# out some lines otherwise.
formatter=clang-format-14
if ! command -v "$formatter" >/dev/null; then
  formatter=clang-format
  echo "format.sh: no clang-format-14; using $($formatter --version)" >&2
fi

mapfile -d '' files < <(git ls-files -z -- '*.cpp' '*.h')
if [ $check = 0 ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -n 16 -P 8 "$formatter" -i --style=file
  exit 0
fi

mapfile -t differ < <(printf '%s\0' "${files[@]}" |
  xargs -0 -n 1 -P 8 sh -c '"$0" --style=file "$1" | cmp -s - "$1" || printf "%s\n" "$1"' "$formatter" |
  sort)
if [ ${#differ[@]} -gt 0 ]; then
  echo "Not formatted (run scripts/format.sh):" >&2
  printf '  %s\n' "${differ[@]}" >&2
  exit 1
fi
