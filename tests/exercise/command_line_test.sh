#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# procsim-exercise from the outside: the same options give the same bytes,
# the key graded against itself gets full marks, and every unusable option
# or unfit file gets its exit status and a message, with nothing graded.
set -uo pipefail
exe=$1
work=$2
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 2
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# expect STATUS MESSAGE-PART COMMAND...: the status, and the part on standard error.
expect() {
  local status=$1 part=$2
  shift 2
  "$@" >out.txt 2>err.txt
  local got=$?
  [ "$got" -eq "$status" ] || fail "$* exited $got, not $status: $(cat err.txt)"
  [ -z "$part" ] || grep -qF -- "$part" err.txt || fail "$*: no '$part' in: $(cat err.txt)"
}

expect 0 "" "$exe" --help
grep -q "procsim-exercise make" out.txt && grep -q "grade EXERCISES.json ANSWERS.json" out.txt ||
  fail "--help shows no usage"

# Same options, same bytes, in every format; --out writes what standard output shows.
for format in json moodle gift markdown; do
  "$exe" make --edition 3 --topic takeover --seed 7 --count 4 --format "$format" >a.$format
  "$exe" make --edition 3 --topic takeover --seed 7 --count 4 --format="$format" --out b.$format
  cmp -s a.$format b.$format || fail "$format: two runs differ"
  [ -s a.$format ] || fail "$format: nothing written"
done
"$exe" make --edition 3 --topic takeover --seed 8 --count 4 >c.json
cmp -s a.json c.json && fail "seeds 7 and 8 made the same set"

# The key graded against itself: full marks on every question; no answers: none answered.
python3 - a.json >key-answers.json <<'PY'
import json, sys
s = json.load(open(sys.argv[1]))
out = {}
for e in s["exercises"]:
    out[e["id"]] = {}
    for q in e["questions"]:
        a = q["answer"]
        out[e["id"]][q["id"]] = a["right"] if q["kind"] == "reason" else a["line"] if q["kind"] == "divergence" else a
print(json.dumps(out))
PY
expect 0 "" "$exe" grade a.json key-answers.json
python3 - out.txt <<'PY' || fail "the key graded against itself is not full marks: $(cat out.txt)"
import json, sys
lines = [json.loads(l) for l in open(sys.argv[1])]
total = lines[-1]
assert total["total"] == total["max"] == total["answered"] == len(lines) - 1, total
assert all(l["right"] and l["score"] == 1 and l["max"] == 1 and l["explanation"] == [] for l in lines[:-1])
PY
echo '{}' >none.json
expect 0 "" "$exe" grade a.json none.json
tail -n1 out.txt | grep -q '"total":0,' && tail -n1 out.txt | grep -q '"answered":0}' ||
  fail "no answers: $(tail -n1 out.txt)"
grep -q '"answered":false' out.txt || fail "an unanswered question is not reported so"

# The key sheet is markdown by default, and any format on request.
expect 0 "" "$exe" key a.json
head -n1 out.txt | grep -q '^# Key: takeover, edition 3, seed 7' || fail "key: $(head -n1 out.txt)"
grep -q '\*\*Answer:\*\*' out.txt || fail "the key shows no answers"
expect 0 "" "$exe" key a.json --format json
cmp -s out.txt a.json || fail "key --format json is not the set"

# A lesson's script, with names that need escaping everywhere.
printf 'name A<&{\npriority 3\ndevice 1 DISK0\nfile 1 a.dat\nok\nname B}#~\npriority 2\nok\n' >lesson.script
expect 0 "" "$exe" make --edition 2 --script lesson.script
grep -qF 'A<&{' out.txt || fail "--script: the names did not survive"
printf 'name A\nok\n' >dull.script
expect 1 "dull.script: no line of it meets the condition of topic 'takeover'" \
  "$exe" make --edition 3 --topic takeover --script dull.script

# Unusable options: status 2 and a message.
expect 2 "missing command" "$exe"
expect 2 "unknown command 'mark'" "$exe" mark
expect 2 "missing option '--topic TOPIC'" "$exe" make --edition 3
expect 2 "missing option '--edition N'" "$exe" make --topic mixed
expect 2 "unknown topic 'paging'" "$exe" make --edition 3 --topic paging
expect 2 "bad edition '5'" "$exe" make --edition 5 --topic mixed
expect 2 "topic 'takeover' is for editions 3 to 4" "$exe" make --edition 2 --topic takeover
expect 2 "topic 'io' is for edition 4" "$exe" make --edition 3 --topic io
expect 2 "needs two different editions" "$exe" make --edition 3 --topic compare
expect 2 "needs two different editions" "$exe" make --edition 3,3 --topic compare
expect 2 "needs one edition" "$exe" make --edition 2,3 --topic mixed
expect 2 "bad count '0'" "$exe" make --edition 3 --topic mixed --count 0
expect 2 "bad seed '-1'" "$exe" make --edition 3 --topic mixed --seed -1
expect 2 "unknown format 'pdf'" "$exe" make --edition 3 --topic mixed --format pdf
expect 2 "option '--seed' given twice" "$exe" make --edition 3 --topic mixed --seed 1 --seed 2
expect 2 "unknown option '--colour'" "$exe" key a.json --colour
expect 2 "grade needs an exercise file and an answer file" "$exe" grade a.json
expect 2 "cannot write" "$exe" make --edition 3 --topic mixed --out "$work/no/such/dir/x.json"
# Through a link the target is written and the link stays; a FIFO without a
# reader is refused at once.
ln -s made.json link.json
expect 0 "" "$exe" make --edition 3 --topic mixed --seed 4 --out link.json
[ -L link.json ] && grep -q procsim_exercise made.json || fail "--out through a link"
mkfifo fifo.json
expect 2 "cannot write fifo.json" "$exe" make --edition 3 --topic mixed --out fifo.json
[ -p fifo.json ] || fail "the FIFO was replaced"

# Files that do not fit: status 1, the file named, nothing graded.
expect 1 "missing.json: cannot read it" "$exe" key missing.json
echo 'not json' >junk.json
expect 1 "junk.json: not JSON" "$exe" grade junk.json none.json
[ -s out.txt ] && fail "a refused grade printed: $(cat out.txt)"
echo '{"procsim_exercise": 2}' >future.json
expect 1 "future.json: procsim_exercise is not 1" "$exe" key future.json
echo '{"nosuch-1": {"q1": 1}}' >stranger.json
expect 1 "stranger.json: no exercise 'nosuch-1' in the set" "$exe" grade a.json stranger.json
[ -s out.txt ] && fail "a refused grade printed: $(cat out.txt)"
echo '{"takeover-7-1": {"q1": "B"}}' >misshapen.json
expect 1 "misshapen.json: the answer to takeover-7-1 q1 (lists) must be" "$exe" grade a.json misshapen.json

[ "$failures" -eq 0 ] || { echo "$failures failures"; exit 1; }
echo "all passed"
