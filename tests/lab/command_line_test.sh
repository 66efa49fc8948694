#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# procsim-lab without a window: the files it writes, its exit status and its
# messages, where no display exists.
#
#   command_line_test.sh PROGRAM WORKROOT
set -u
program=$(realpath "$1")
mkdir -p "$2"
dir=$(mktemp -d "$2/lab-cli.XXXXXX")
trap 'rm -rf "$dir"' EXIT
failed=0
fail() {
  echo "FAIL: $*" >&2
  failed=1
}

# No display, and no platform chosen: the exports must still work.
lab() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" "$@"; }

# status | expected standard error | arguments
check() {
  local expected_status=$1 expected_err=$2
  shift 2
  local status err
  lab "$@" >"$dir/out" 2>"$dir/err"
  status=$?
  err=$(cat "$dir/err")
  [ "$status" = "$expected_status" ] || fail "$(printf '%q ' "$@"): status $status, expected $expected_status"
  [ "$err" = "$expected_err" ] || fail "$(printf '%q ' "$@"): standard error '$err', expected '$expected_err'"
  [ ! -s "$dir/out" ] || fail "$(printf '%q ' "$@"): printed '$(cat "$dir/out")'"
}

try='Try '"'"'procsim-lab --help'"'"'.'
usage() { printf 'procsim-lab: %s\n%s' "$1" "$try"; }

cat >"$dir/good.script" <<'SCRIPT'
runos
name Alpha
priority 3
memory 100
device 1 DISK0
file 1 a.dat
ok
tick
name Be, ta
priority 7
memory 200
device 1 DISK0
file 1 b.dat
ok
tick
SCRIPT
printf 'name A\nprotocol protocol.log\nprotocol-cancel\n' >"$dir/protocol.script"
printf 'name A\nok\nfrobnicate\nok now\n' >"$dir/refused.script"

# Unusable options: status 2, nothing written.
out=$dir/t.svg
check 2 "procsim-lab: missing option '--edition N': the script's first line names no edition
$try" --export-stats "$dir/s.csv" "$dir/good.script"
check 2 "$(usage "option '--edition' needs a value")" --edition --export-stats "$dir/s.csv" "$dir/good.script"
check 2 "$(usage "the timeline and the statistics cannot both be written to '$dir/t.svg'")" \
  --edition 3 --export-timeline "$dir/t.svg" --export-stats "$dir/t.svg" "$dir/good.script"
check 2 "$(usage "the timeline and the statistics cannot both be written to '$dir/./t.svg'")" \
  --edition 3 --export-timeline "$dir/t.svg" --export-stats "$dir/./t.svg" "$dir/good.script"
cd "$dir" || exit 1
check 2 "$(usage "the timeline and the statistics cannot both be written to './t.svg'")" \
  --edition 3 --export-timeline t.svg --export-stats ./t.svg good.script
cd - >/dev/null || exit 1
{ echo '#! --edition 9'; cat "$dir/good.script"; } >"$dir/nine.script"
check 2 "procsim-lab: line 1: bad edition '9': it must be 1, 2, 3 or 4" --export-stats "$dir/s.csv" "$dir/nine.script"
check 2 "$(usage "bad edition '5': it must be 1, 2, 3 or 4")" --edition 5 --export-stats "$dir/s.csv" "$dir/good.script"
check 2 "$(usage "bad edition '': it must be 1, 2, 3 or 4")" --edition= --export-stats "$dir/s.csv" "$dir/good.script"
check 2 "$(usage "unknown option '--export'")" --edition 3 --export "$out" "$dir/good.script"
check 2 "$(usage "option '--export-stats' given twice")" --edition 3 --export-stats a.csv --export-stats=b.csv "$dir/good.script"
check 2 "$(usage "option '--export-timeline' needs a value")" --edition 3 --export-timeline
check 2 "$(usage "no script given to export")" --edition 3 --export-timeline "$out"
check 2 "$(usage "more than one script given")" --edition 3 --export-timeline "$out" a b
check 2 "$(usage "an empty file name to export to")" --edition 3 --export-stats= "$dir/good.script"
check 2 "$(usage "cannot tell the picture's format from '$dir/t.jpg': name it FILE.svg or FILE.png")" \
  --edition 3 --export-timeline "$dir/t.jpg" "$dir/good.script"
check 2 "procsim-lab: cannot read $dir/none.script: No such file or directory" \
  --edition 3 --export-stats "$dir/s.csv" "$dir/none.script"
check 2 "procsim-lab: cannot read $dir: Is a directory" --edition 3 --export-stats "$dir/s.csv" "$dir"
[ ! -e "$dir/s.csv" ] && [ ! -e "$out" ] || fail "an unusable run wrote a file"

# Success: both files, nothing on standard error.
check 0 "" --edition 3 --export-timeline "$dir/t.svg" --export-stats "$dir/s.csv" "$dir/good.script"
grep -q '<svg' "$dir/t.svg" || fail "t.svg is no SVG"
for name in Alpha 'Be, ta' Processor DISK0 DISK1 TAPE0 TAPE1 PLTTR PRINT; do
  grep -q ">$name</text>" "$dir/t.svg" || fail "t.svg does not name $name"
done
# The statistics of `stats` after those lines: Be, ta takes DISK0 and the processor from Alpha.
expected_csv='id,process,state,arrived,left,running,ready,waiting,dispatched,yields,evictions,io,turnaround
1,Alpha,away,0,,1,0,1,2,1,1,0,
2,"Be, ta",run,1,,1,0,0,2,1,0,0,'
[ "$(cat "$dir/s.csv")" = "$expected_csv" ] || fail "s.csv: $(cat "$dir/s.csv")"
check 0 "" --edition=4 --export-timeline "$dir/t.PNG" "$dir/good.script"
[ "$(head -c 8 "$dir/t.PNG" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "t.PNG is no PNG"

# The script's first line names the edition; the option wins over it.
{ echo '#! --edition 3 --trace'; cat "$dir/good.script"; } >"$dir/lesson.script"
check 0 "" --export-stats "$dir/first.csv" "$dir/lesson.script"
[ "$(cat "$dir/first.csv")" = "$expected_csv" ] || fail "the first line's edition 3 was not taken: $(cat "$dir/first.csv")"
check 0 "" --edition 2 --export-stats "$dir/one.csv" "$dir/lesson.script"
[ "$(cat "$dir/one.csv")" != "$expected_csv" ] || fail "--edition 2 did not win over the first line"

# A range of quanta: the picture's title names the script, its ending; a bad
# range or one past the run is named.
check 0 "" --edition 3 --export-timeline "$dir/r.svg" --quanta 1-2 "$dir/good.script"
grep -q 'good.script — edition 3 — step 15 of 15' "$dir/r.svg" || fail "r.svg has no title"
grep -q "font-family=\"'[^\"]*', sans-serif\"" "$dir/r.svg" || fail "r.svg: no generic font family"
check 2 "$(usage "bad range of quanta '2-1': write it FIRST-LAST, as 0-40")" \
  --edition 3 --export-timeline "$dir/r.svg" --quanta 2-1 "$dir/good.script"
check 2 "$(usage "option '--quanta' goes with '--export-timeline FILE'")" \
  --edition 3 --export-stats "$dir/s.csv" --quanta 0-4 "$dir/good.script"
check 1 "procsim-lab: cannot write $dir/r.svg: the run has quanta 0 to 2 only" \
  --edition 3 --export-timeline "$dir/r.svg" --quanta 7-9 "$dir/good.script"

# A refused line: status 1, the line named, the files written all the same.
rm -f "$dir/s.csv"
check 1 "line 3: unknown command \"frobnicate\"
line 4: ok takes no arguments" --edition 1 --export-stats "$dir/s.csv" "$dir/refused.script"
[ -s "$dir/s.csv" ] || fail "a refused line kept the statistics from being written"

# A file that cannot be written: status 1, the file named, the other written.
rm -f "$dir/t.svg"
check 1 "procsim-lab: cannot write $dir/no/s.csv: No such file or directory" \
  --edition 2 --export-timeline "$dir/t.svg" --export-stats "$dir/no/s.csv" "$dir/good.script"
[ -s "$dir/t.svg" ] || fail "the timeline was not written beside a stats file that could not be"
check 1 "procsim-lab: cannot write /dev/full: No space left on device" \
  --edition 2 --export-stats /dev/full "$dir/good.script"
[ -c /dev/full ] || fail "/dev/full is no longer a device"

# Through a symbolic link: the link stays and its target gets the file; a FIFO
# that nobody reads is refused at once and stays a FIFO.
printf 'old' >"$dir/target.csv"
ln -s target.csv "$dir/link.csv"
ln -s "$dir/later.svg" "$dir/dangling.svg"
check 0 "" --edition 3 --export-stats "$dir/link.csv" --export-timeline "$dir/dangling.svg" "$dir/good.script"
[ -L "$dir/link.csv" ] && [ "$(cat "$dir/target.csv")" = "$expected_csv" ] || fail "the link to target.csv was not written through"
[ -L "$dir/dangling.svg" ] && grep -q '<svg' "$dir/later.svg" || fail "the link to later.svg was not written through"
# A link that names no path: /dev/stdout on a pipe.
[ "$(lab --edition 3 --export-stats /dev/stdout "$dir/good.script" 2>&1 | cat)" = "$expected_csv" ] ||
  fail "--export-stats /dev/stdout did not reach the pipe"
mkfifo "$dir/fifo.csv" "$dir/fifo.svg"
check 1 "procsim-lab: cannot write $dir/fifo.svg: No such device or address
procsim-lab: cannot write $dir/fifo.csv: No such device or address" \
  --edition 3 --export-timeline "$dir/fifo.svg" --export-stats "$dir/fifo.csv" "$dir/good.script"
[ -p "$dir/fifo.csv" ] && [ -p "$dir/fifo.svg" ] || fail "a FIFO was replaced"

# A protocol line writes no file.
(cd "$dir" && lab --edition 2 --export-stats "$dir/p.csv" "$dir/protocol.script" 2>/dev/null)
[ -e "$dir/protocol.log" ] && fail "the script's protocol line wrote a file"

# Help.
out=$(lab --help </dev/null)
[ $? = 0 ] || fail "--help: status not 0"
[[ $out == 'Usage: procsim-lab [--edition N] [SCRIPT]'* ]] || fail "--help: no usage line: $out"

[ $failed = 0 ] && echo "ok procsim-lab command line"
exit $failed
