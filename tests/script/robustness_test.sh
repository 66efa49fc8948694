#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# procsim-script under input that no teacher writes: very long lines, random
# bytes, random events; and driven line by line through a pipe.
#
#   robustness_test.sh PROGRAM WORKROOT
set -u
program=$1
mkdir -p "$2"
dir=$(mktemp -d "$2/robust.XXXXXX")
failed=0
fail() {
  echo "FAIL: $*" >&2
  failed=1
}

# A line beyond 1 MiB is refused as a whole; the next line still runs.
{ head -c 3000000 /dev/zero | tr '\0' x; printf '\nshow\n'; } |
  "$program" --edition 2 >"$dir/out" 2>"$dir/err"
status=$?
[ $status = 1 ] || fail "long line: status $status, expected 1"
[ "$(cat "$dir/err")" = "line 1: the line is longer than 1048576 bytes" ] || fail "long line: $(head -c 300 "$dir/err")"
[ "$(wc -l <"$dir/out")" = 1 ] || fail "long line: the show after it did not print"

# A long text just below the limit is typed and cut to the box's 8 characters.
{ printf 'name '; head -c 500000 /dev/zero | tr '\0' '\001' | sed 's/\x01/é/g'; printf '\nshow\n'; } |
  "$program" --edition 2 >"$dir/out" 2>"$dir/err"
status=$?
[ $status = 0 ] || fail "long name: status $status: $(head -c 300 "$dir/err")"
grep -q '"name":"éééééééé"' "$dir/out" || fail "long name: not cut to 8 characters: $(head -c 300 "$dir/out")"

# Random bytes and random events: every line is carried out or refused; the
# program neither crashes nor hangs.
for edition in 1 2 3 4; do
  LC_ALL=C awk -v seed="$edition" '
    BEGIN {
      srand(seed)
      n = split("name priority memory io device file ok select deselect popup delete change up down endproc runos tick protocol-cancel show", words, " ")
      split("DISK0 DISK1 TAPE0 TAPE1 PLTTR PRINT blank DISK9", entries, " ")
      split("away available run queue", lists, " ")
      for (i = 0; i < 20000; i++) {
        r = rand()
        if (r < 0.05) {  # raw bytes, line breaks and NUL included
          len = int(rand() * 40)
          for (j = 0; j < len; j++) printf "%c", int(rand() * 256)
          printf "\n"
          continue
        }
        w = words[int(rand() * n) + 1]
        if (w == "device") printf "device %d %s\n", int(rand() * 4) + 1, entries[int(rand() * 8) + 1]
        else if (w == "file") printf "file %d f%d\n", int(rand() * 3) + 1, int(rand() * 100)
        else if (w == "select") printf "select %s %d\n", lists[int(rand() * 4) + 1], int(rand() * 12)
        else if (w == "deselect") printf "deselect %s\n", lists[int(rand() * 4) + 1]
        else if (w == "name") printf "name p%d\n", int(rand() * 200)
        else if (w == "priority") printf "priority %d\n", int(rand() * 600) - 300
        else if (w == "memory") printf "memory %d\n", int(rand() * 70000) - 30000
        else if (w == "io") printf "io %d\n", int(rand() * 6)
        else print w
      }
      print "show"
    }' >"$dir/random.script"
  timeout 600 "$program" --edition "$edition" "$dir/random.script" >"$dir/out" 2>"$dir/err"
  status=$?
  [ $status -le 1 ] || fail "random events, edition $edition: status $status: $(tail -c 500 "$dir/err")"
  [ "$(tail -n 1 "$dir/out" | head -c 8)" = '{"run":[' ] || fail "random events, edition $edition: the final show did not print"
done

# Output that cannot be written is reported, after the script has run.
printf 'show\nprotocol %s\nclose\n' "$dir/full.log" | "$program" --edition 3 >/dev/full 2>"$dir/err"
status=$?
[ $status = 2 ] || fail "/dev/full: status $status, expected 2"
[ "$(cat "$dir/err")" = "procsim-script: standard output: write error" ] || fail "/dev/full: $(cat "$dir/err")"
grep -q '^\[Close\]' "$dir/full.log" || fail "/dev/full: the protocol was not completed"

# Driven through a pipe: each answer arrives before the next line is sent.
# bash unsets PS and PS_PID as soon as it reaps the finished coprocess, which
# may happen before any later line runs: keep the PID and the descriptors.
coproc PS { "$program" --edition 4 2>&1; }
ps_pid=$PS_PID
ps_out=${PS[0]}
ps_in=${PS[1]}
answer() {
  local line
  if IFS= read -r -t 120 line <&"$ps_out"; then printf '%s' "$line"; else printf 'NO ANSWER'; fi
}
printf 'show\n' >&"$ps_in"
[[ $(answer) == '{"run":[],'* ]] || fail "pipe: no answer to the first show"
printf 'name X\nio 3\nok\nshow\n' >&"$ps_in"
[[ $(answer) == *'"name":"X"'* ]] || fail "pipe: no answer to the second show"
printf 'bogus\n' >&"$ps_in"
[ "$(answer)" = 'line 6: unknown command "bogus"' ] || fail "pipe: no message for a refused line"
printf 'close\n' >&"$ps_in"
wait "$ps_pid"
status=$?
[ $status = 1 ] || fail "pipe: status $status, expected 1"

[ $failed = 0 ] && rm -rf "$dir" && echo "ok robustness"
exit $failed
