#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The Moodle XML and GIFT exports read back: the XML parses (xmllint and
Python's parser) with one question per question of the set and the key's
answers; the GIFT passes a checker of its grammar, with no blank line inside
a question, and gives the key's answers back; names full of markup survive."""
import html
import json
import os
import re
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ET

exe, work = sys.argv[1], sys.argv[2]
os.makedirs(work, exist_ok=True)
failures = []


def check(cond, message):
    if not cond:
        failures.append(message)


def run(*args):
    return subprocess.run([exe, *args], check=True, capture_output=True, text=True).stdout


LESSON = os.path.join(work, "lesson.script")
with open(LESSON, "w") as f:
    f.write("name A<&{\npriority 3\ndevice 1 DISK0\nfile 1 a.dat\nok\n"
            "name B}#~\npriority 2\nok\nname C=:]]>\npriority 5\ndevice 1 PRINT\nok\n")

SETS = [
    ["--edition", "3", "--topic", "takeover", "--count", "5"],
    ["--edition", "4", "--topic", "io", "--count", "5"],
    ["--edition", "2,3", "--topic", "compare", "--count", "5"],
    ["--edition", "1", "--topic", "mixed", "--count", "5"],
    ["--edition", "4", "--topic", "mixed", "--count", "5", "--seed", "9"],
    ["--edition", "2", "--script", LESSON],
    ["--edition", "3", "--script", LESSON, "--topic", "admission"],
]


def expected_numerical(q):
    if q["kind"] == "stat":
        return q["answer"]["value"]
    if q["kind"] == "divergence":
        return q["answer"]["line"]
    return None


def names_text(names, sep=", "):
    return sep.join(names) if names else "-"


def cloze_unescape(s):
    return re.sub(r"\\(.)", r"\1", html.unescape(s))


def cloze_blanks(text):
    """The right answers of each {1:SHORTANSWER_C:...} blank, unescaped."""
    blanks = []
    for body in re.findall(r"\{1:SHORTANSWER_C:((?:\\.|[^}\\])*)\}", text):
        alternatives = re.split(r"(?<!\\)~", body)
        right = [cloze_unescape(a[1:]) for a in alternatives if a.startswith("=")]
        blanks.append(right)
    return blanks


def check_moodle(set_, text, label):
    path = os.path.join(work, "set.xml")
    with open(path, "w") as f:
        f.write(text)
    if shutil.which("xmllint"):
        r = subprocess.run(["xmllint", "--noout", path], capture_output=True, text=True)
        check(r.returncode == 0, f"{label}: xmllint: {r.stderr}")
    root = ET.fromstring(text)
    questions = root.findall("question")
    category = [q for q in questions if q.get("type") == "category"]
    check(len(category) == 1 and set_["topic"] in category[0].find("category/text").text,
          f"{label}: one category, named for the topic")
    by_name = {q.find("name/text").text: q for q in questions if q.get("type") != "category"}
    wanted = [(e, q) for e in set_["exercises"] for q in e["questions"]
              if not (q["kind"] == "stat" and q["answer"]["value"] is None)]
    check(len(by_name) == len(wanted), f"{label}: {len(by_name)} questions for {len(wanted)}")
    kinds = {"lists": "cloze", "waits": "cloze", "map": "shortanswer", "stat": "numerical",
             "divergence": "numerical", "reason": "multichoice"}
    for e, q in wanted:
        name = f"{e['id']} {q['id']}"
        x = by_name.get(name)
        if x is None:
            check(False, f"{label}: no question {name}")
            continue
        check(x.get("type") == kinds[q["kind"]], f"{label} {name}: type {x.get('type')}")
        qtext = x.find("questiontext/text").text
        plain = html.unescape(qtext)
        for line in e["script"].splitlines():
            check(line in plain, f"{label} {name}: script line {line!r} lost")
        check(html.unescape(q["text"]) in plain or q["text"] in plain, f"{label} {name}: question text lost")
        a = q["answer"]
        if q["kind"] == "map":
            check(x.find("answer/text").text == a, f"{label} {name}: map answer")
        elif q["kind"] in ("stat", "divergence"):
            check(x.find("answer/text").text == json.dumps(expected_numerical(q)),
                  f"{label} {name}: numerical answer")
            check(x.find("answer/tolerance").text == "0", f"{label} {name}: tolerance")
        elif q["kind"] == "reason":
            answers = x.findall("answer")
            check(len(answers) == len(a["choices"]), f"{label} {name}: choices")
            right = [html.unescape(y.find("text").text) for y in answers if y.get("fraction") == "100"]
            check(right == [a["choices"][a["right"]]], f"{label} {name}: right choice {right}")
        elif q["kind"] == "lists":
            blanks = cloze_blanks(qtext)
            check(len(blanks) == 3, f"{label} {name}: {len(blanks)} blanks")
            if len(blanks) == 3:
                run_ = [] if a["run"] is None else [a["run"]]
                check(names_text(run_) in blanks[0], f"{label} {name}: run blank {blanks[0]}")
                check(names_text(a["available"]) in blanks[1], f"{label} {name}: available blank")
                check(names_text(a["away"]) in blanks[2], f"{label} {name}: away blank")
        elif q["kind"] == "waits":
            blanks = cloze_blanks(qtext)
            check(len(blanks) == len(a), f"{label} {name}: a blank per waiting process")
            for (process, devices), b in zip(a.items(), blanks):
                check(html.escape(process, quote=False) in qtext, f"{label} {name}: {process} lost")
                check(names_text(devices) in b, f"{label} {name}: waits blank of {process}")


SPECIAL = "~=#{}:"


def gift_split(text):
    """Splits at unescaped braces: (before, inside, after), checking escapes."""
    out, i, depth, parts, cur = [], 0, 0, [], ""
    while i < len(text):
        c = text[i]
        if c == "\\":
            cur += text[i:i + 2]
            i += 2
            continue
        if c == "{" and depth == 0:
            parts.append(cur)
            cur, depth = "", 1
        elif c == "}" and depth == 1:
            parts.append(cur)
            cur, depth = "", 0
        else:
            cur += c
        i += 1
    parts.append(cur)
    return parts


def gift_unescape(s):
    return html.unescape(re.sub(r"\\(.)", lambda m: "\n" if m.group(1) == "n" else m.group(1), s))


def unescaped_special(s, allowed=""):
    s = re.sub(r"\\.", "", s)
    return [c for c in s if c in SPECIAL and c not in allowed]


def check_gift(set_, text, label):
    blocks = text.split("\n\n")
    head, questions = blocks[0], blocks[1:]
    check(head.startswith("$CATEGORY: ") and set_["topic"] in head, f"{label}: category line")
    wanted = {f"{e['id']} {q['id']}": q for e in set_["exercises"] for q in e["questions"]
              if q["kind"] in ("map", "stat", "reason", "divergence")
              and not (q["kind"] == "stat" and q["answer"]["value"] is None)}
    seen = set()
    for block in questions:
        block = block.rstrip("\n")
        if not block:
            continue
        check("\n\n" not in block and not any(l.strip() == "" for l in block.split("\n")),
              f"{label}: a blank line inside a question")
        m = re.match(r"::((?:\\.|[^:\\])*)::\[html\]", block)
        if not m:
            check(False, f"{label}: no title in {block[:60]!r}")
            continue
        title = gift_unescape(m.group(1))
        seen.add(title)
        q = wanted.get(title)
        if q is None:
            check(False, f"{label}: unexpected question {title}")
            continue
        parts = gift_split(block[m.end():])
        check(len(parts) == 3 and parts[2] == "", f"{label} {title}: not text {{answer}}")
        if len(parts) != 3:
            continue
        body, answer = parts[0], parts[1]
        check(not unescaped_special(body), f"{label} {title}: unescaped {unescaped_special(body)} in text")
        check(gift_unescape(q["text"]) in gift_unescape(body) or q["text"] in gift_unescape(body),
              f"{label} {title}: question text lost")
        answer, _, feedback = answer.partition("####")
        a = q["answer"]
        if q["kind"] == "map":
            check(answer.startswith("=") and gift_unescape(answer[1:]) == a, f"{label} {title}: map")
        elif q["kind"] in ("stat", "divergence"):
            check(answer == "#" + json.dumps(expected_numerical(q)), f"{label} {title}: numerical {answer!r}")
        else:
            options = [l for l in answer.split("\n") if l]
            right = [gift_unescape(o[1:]) for o in options if o.startswith("=")]
            wrong = [gift_unescape(o[1:]) for o in options if o.startswith("~")]
            check(len(options) == 4 and len(right) == 1, f"{label} {title}: {len(options)} options")
            check(right == [a["choices"][a["right"]]], f"{label} {title}: right choice")
            check(sorted(right + wrong) == sorted(a["choices"]), f"{label} {title}: choices")
            for o in options:
                check(not unescaped_special(o[1:]), f"{label} {title}: unescaped in {o!r}")
    check(seen == set(wanted), f"{label}: questions {sorted(set(wanted) - seen)} missing")


for args in SETS:
    label = " ".join(args)
    set_ = json.loads(run("make", *args))
    check_moodle(set_, run("make", *args, "--format", "moodle"), label)
    check_gift(set_, run("make", *args, "--format", "gift"), label)

# The markup in the lesson's names came through to the set itself.
lesson = json.loads(run("make", "--edition", "2", "--script", LESSON))
names = {n for q in lesson["exercises"][0]["questions"] if q["kind"] == "lists"
         for n in ([q["answer"]["run"]] + q["answer"]["available"] + q["answer"]["away"])}
check(names == {"A<&{", "B}#~", "C=:]]>"}, f"lesson names: {names}")

for f in failures:
    print("FAIL:", f)
print(f"{len(failures)} failures" if failures else "all passed")
sys.exit(1 if failures else 0)
