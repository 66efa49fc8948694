#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs one scenario through procsim-script and compares what it did with what
# was expected.
#
#   run_scenario.sh PROGRAM NAME.script WORKROOT
#
# The script's first line is "#! ARGS": the program's arguments, as bash words
# (so $'...' can hold a line break). @SCRIPT@ in them stands for the script
# file; without it the script comes on standard input. Lines "#setup CMD" run
# CMD with bash in the scenario's folder before the program starts.
#
# Expected, beside the script: NAME.out (standard output), NAME.status (exit
# status, 0 when absent), NAME.err (standard error, checked when present), and
# NAME.FILE.protocol for every file FILE the run writes into its folder; a file
# the run writes without such an expectation fails the scenario. @DIR@ stands
# for the scenario's folder everywhere, @SCRIPT@ for the script's path, and
# @AUTOR_GROUP@ (ICQ, MAIL, OLDURL, TMPURL) for the author texts of the build,
# which come in the environment as PROCSIM_AUTOR_GROUP and so on.
set -u

program=$1
script=$2
workroot=$3
srcdir=$(dirname "$script")
name=$(basename "$script" .script)

mkdir -p "$workroot"
tmp=$(mktemp -d "$workroot/$name.XXXXXX")
dir=$tmp/files
mkdir "$dir"

# A text as the replacement of a sed "s|...|...|" command.
sed_text() { printf '%s' "$1" | sed -e 's/[\\|&]/\\&/g'; }
# The build's author texts of the protocol header come in the environment.
subst_args=(-e "s|@DIR@|$(sed_text "$dir")|g" -e "s|@SCRIPT@|$(sed_text "$tmp/$name.script")|g")
for var in GROUP ICQ MAIL OLDURL TMPURL; do
  value_var=PROCSIM_AUTOR_$var
  subst_args+=(-e "s|@AUTOR_$var@|$(sed_text "${!value_var-}")|g")
done
subst() { sed "${subst_args[@]}" "$1"; }

subst "$script" >"$tmp/$name.script"

header=$(head -n 1 "$script")
header=${header%$'\r'}
if [[ $header != '#! '* && $header != '#!' ]]; then
  echo "FAIL $name: the first line must be '#! ARGS'" >&2
  exit 1
fi
args_text=${header#\#!}
args_text=${args_text//@DIR@/$dir}
args_text=${args_text//@SCRIPT@/$tmp/$name.script}
eval "args=($args_text)"

while IFS= read -r line; do
  (cd "$dir" && bash -c "${line#\#setup }") || { echo "FAIL $name: setup '$line'" >&2; exit 1; }
done < <(grep '^#setup ' "$script")
before=$(cd "$dir" && find . -mindepth 1 | sort)

if [[ $header == *@SCRIPT@* ]]; then
  "$program" "${args[@]}" >"$tmp/stdout" 2>"$tmp/stderr" </dev/null
else
  "$program" "${args[@]}" <"$tmp/$name.script" >"$tmp/stdout" 2>"$tmp/stderr"
fi
status=$?

failed=0
fail() {
  echo "FAIL $name: $*" >&2
  failed=1
}

expected_status=0
[ -f "$srcdir/$name.status" ] && expected_status=$(cat "$srcdir/$name.status")
[ "$status" = "$expected_status" ] || fail "exit status $status, expected $expected_status"

if [ -f "$srcdir/$name.out" ]; then
  subst "$srcdir/$name.out" >"$tmp/expected.out"
else
  : >"$tmp/expected.out"
fi
cmp -s "$tmp/expected.out" "$tmp/stdout" || {
  fail "standard output differs (expected, then actual):"
  diff "$tmp/expected.out" "$tmp/stdout" >&2
}

if [ -f "$srcdir/$name.err" ]; then
  subst "$srcdir/$name.err" >"$tmp/expected.err"
  cmp -s "$tmp/expected.err" "$tmp/stderr" || {
    fail "standard error differs (expected, then actual):"
    diff "$tmp/expected.err" "$tmp/stderr" >&2
  }
elif [ "$expected_status" = 0 ] && [ -s "$tmp/stderr" ]; then
  fail "unexpected standard error:"
  cat "$tmp/stderr" >&2
fi

declare -A expected_files=()
for protocol in "$srcdir/$name".*.protocol; do
  [ -e "$protocol" ] || continue
  file=${protocol#"$srcdir/$name".}
  file=${file%.protocol}
  expected_files[./$file]=1
  if [ ! -f "$dir/$file" ]; then
    fail "no protocol file $file written"
    continue
  fi
  subst "$protocol" >"$tmp/expected.protocol"
  cmp -s "$tmp/expected.protocol" "$dir/$file" || {
    fail "protocol file $file differs (expected, then actual):"
    diff "$tmp/expected.protocol" "$dir/$file" >&2
  }
done

after=$(cd "$dir" && find . -mindepth 1 | sort)
while IFS= read -r path; do
  [ -n "$path" ] || continue
  grep -qxF -- "$path" <<<"$before" && continue
  [ -n "${expected_files[$path]+x}" ] && continue
  fail "unexpected file $path written"
done <<<"$after"

if [ $failed = 0 ]; then
  rm -rf "$tmp"
  echo "ok $name"
fi
exit $failed
