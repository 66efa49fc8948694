#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Options of procsim-script: unusable ones end with status 2, a message on
# standard error, and nothing run (a "show" waiting on standard input prints
# nothing).
#
#   options_test.sh PROGRAM WORKROOT
set -u
program=$1
mkdir -p "$2"
dir=$(mktemp -d "$2/options.XXXXXX")
failed=0
fail() {
  echo "FAIL: $*" >&2
  failed=1
}

try='Try '"'"'procsim-script --help'"'"'.'
# status | expected standard error | arguments (one per line after the first two)
check() {
  local expected_status=$1 expected_err=$2
  shift 2
  local out err status
  out=$(printf 'show\n' | "$program" "$@" 2>"$dir/err")
  status=$?
  err=$(cat "$dir/err")
  [ "$status" = "$expected_status" ] || fail "$(printf '%q ' "$@"): status $status, expected $expected_status"
  [ "$err" = "$expected_err" ] || fail "$(printf '%q ' "$@"): standard error '$err', expected '$expected_err'"
  [ -z "$out" ] || fail "$(printf '%q ' "$@"): ran the script: '$out'"
}

usage() { printf 'procsim-script: %s\n%s' "$1" "$try"; }

check 2 "$(usage "missing option '--edition N'")"
check 2 "$(usage "missing option '--edition N'")" --date 1.1.2000
check 2 "$(usage "option '--edition' needs a value")" --edition
check 2 "$(usage "bad edition '0': it must be 1, 2, 3 or 4")" --edition 0
check 2 "$(usage "bad edition '5': it must be 1, 2, 3 or 4")" --edition 5
check 2 "$(usage "bad edition '12': it must be 1, 2, 3 or 4")" --edition 12
check 2 "$(usage "bad edition ' 1': it must be 1, 2, 3 or 4")" --edition ' 1'
check 2 "$(usage "bad edition 'x': it must be 1, 2, 3 or 4")" --edition x
check 2 "$(usage "bad edition '': it must be 1, 2, 3 or 4")" --edition=
check 2 "$(usage "option '--edition' given twice")" --edition 1 --edition 2
check 2 "$(usage "option '--date' given twice")" --edition 1 --date a --date=b
check 2 "$(usage "option '--trace' given twice")" --edition 1 --trace --trace
check 2 "$(usage "option '--trace' takes no value")" --edition 1 --trace=1
check 2 "$(usage "unknown option '--verbose'")" --edition 1 --verbose
check 2 "$(usage "unknown option '-x'")" --edition 1 -x
check 2 "$(usage "unknown option '--help=1'")" --edition 1 --help=1
check 2 "$(usage "more than one script given")" --edition 1 a b
check 2 "$(usage "the --date text holds a line break")" --edition 4 --date $'21.12.2005\n[Close]'
check 2 "$(usage "the --time text holds a line break")" --edition 4 --time $'9:05:07\r'
check 2 "procsim-script: cannot read $dir/missing.script: No such file or directory" \
  --edition 1 "$dir/missing.script"
check 2 "procsim-script: cannot read $dir: Is a directory" --edition 1 "$dir"
touch "$dir/file"
check 2 "procsim-script: cannot read $dir/file/x.script: Not a directory" --edition 1 "$dir/file/x.script"

# Usable forms.
out=$("$program" --help </dev/null)
[ $? = 0 ] || fail "--help: status not 0"
[[ $out == 'Usage: procsim-script --edition N [--date TEXT] [--time TEXT] [--trace] [--glossary] [SCRIPT]'* ]] ||
  fail "--help: no usage line: $out"
[[ $out == *'--glossary '*'the words of the reasons'* ]] || fail "--help: no pointer to the glossary"

# The glossary of an edition, and nothing run.
out=$(printf 'show\n' | "$program" --edition 4 --glossary)
[ $? = 0 ] || fail "--glossary: status not 0"
[[ $out == 'key: '*$'\n''rotation: '*'input/output operation'* && $out != *'"run"'* ]] ||
  fail "--glossary: output '$out'"
check 2 "$(usage "missing option '--edition N'")" --glossary

for args in "--edition=3" "--edition 3 -" "--edition 3 --" "-- --edition 3"; do
  # shellcheck disable=SC2086
  out=$(printf 'show\n' | "$program" $args 2>&1)
  status=$?
  if [ "$args" = "-- --edition 3" ]; then
    # After "--" every word is a script: "--edition" names a missing file.
    [ "$status" = 2 ] || fail "$args: status $status, expected 2"
    continue
  fi
  [ "$status" = 0 ] || fail "$args: status $status"
  [[ $out == '{"run":[],'*'"clock":"RunOs","protocol":"Protocol"'* ]] || fail "$args: output '$out'"
done

# Only one of --date and --time fixed: the other is the system's text.
printf 'protocol %s\nclose\n' "$dir/half.log" | "$program" --edition 3 --date FIXED-DATE
grep -qx 'protocol_date=FIXED-DATE' "$dir/half.log" || fail "--date alone: no fixed date in the header"
grep -q '^protocol_time=..*' "$dir/half.log" || fail "--date alone: no time in the header"
grep -qx 'protocol_time=FIXED-DATE' "$dir/half.log" && fail "--date alone: used as the time too"

[ $failed = 0 ] && rm -rf "$dir" && echo "ok options"
exit $failed
