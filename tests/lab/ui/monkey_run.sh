#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the workbench's monkey and, when it fails in any way (a failed check,
# a crash, a sanitizer's report), prints its seed and the last events of its
# journal, so that the run can be replayed.
#
#   monkey_run.sh PROGRAM --seed N [OPTIONS...]
set -u
program=$1
shift
seed=?
args=("$@")
for ((i = 0; i < ${#args[@]}; i++)); do
  [ "${args[i]}" = --seed ] && seed=${args[i + 1]}
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$program" "$@" --journal "$work/journal" --work "$work/files"
status=$?
if [ $status != 0 ]; then
  echo "FAIL: the monkey with seed $seed ended with status $status; replay with:"
  echo "  $program $*"
  echo "its last events:"
  tail -n 40 "$work/journal" | sed 's/^/  /'
fi
exit $status
