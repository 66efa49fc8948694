// SPDX-License-Identifier: GPL-3.0-or-later
#include "exercise/grader.h"

#include <algorithm>
#include <cmath>

#include "exercise/credit.h"
#include "exercise/edition_rules.h"
#include "exercise/questions.h"
#include "exercise/replay.h"

namespace procsim::exercise {

namespace {

// An empty array passes, so that a student can say a list has no one in it.
bool isNames(const Json& v) {
  return v.is_array() &&
         std::all_of(v.begin(), v.end(), [](const Json& n) { return n.is_string(); });
}

// A number written as 2.0 is a float to the JSON library and is refused.
bool isIndex(const Json& v) { return v.is_number_integer() || v.is_number_unsigned(); }

// The answer's form, or what is wrong with it.
std::string formProblem(const Question& q, const Json& a) {
  // Each phrase completes "must be ..." in answersProblem(), and "" means that the form fits. The
  // grading below converts values without checking again, so whatever passes here must be readable
  // there.
  switch (q.kind) {
    case Kind::Lists:
      // The keys are tested before they are read: on a const Json, operator[] with an absent key
      // is undefined.
      if (!a.is_object() || !a.contains("run") || !a.contains("available") || !a.contains("away"))
        return "an object with run, available and away";
      if (!(a["run"].is_null() || a["run"].is_string()) || !isNames(a["available"]) ||
          !isNames(a["away"]))
        return "run a name or null, available and away arrays of names";
      return "";
    case Kind::Map: return a.is_string() ? "" : "a text";
    case Kind::Waits:
      if (!a.is_object()) return "an object of arrays of devices";
      for (const auto& [name, v] : a.items())
        if (!isNames(v)) return "an array of devices for " + name;
      return "";
    case Kind::Stat:
      if (a.is_null() || a.is_number()) return "";
      if (a.is_object() && a.contains("value") && (a["value"].is_null() || a["value"].is_number()))
        return "";
      return "a number, or an object with value";
    case Kind::Reason: return isIndex(a) ? "" : "the index of a choice";
    case Kind::Divergence:
      if (isIndex(a) || (a.is_object() && a.contains("line") && isIndex(a["line"]))) return "";
      return "a line number";
  }
  return "";
}

// Reads an answer or a key alike, once its form is known to fit. A null run leaves l.run empty,
// which stands for no running process.
Lists listsOf(const Json& a) {
  Lists l;
  if (a["run"].is_string()) l.run = a["run"].get<std::string>();
  for (const Json& n : a["available"]) l.available.push_back(n.get<std::string>());
  for (const Json& n : a["away"]) l.away.push_back(n.get<std::string>());
  return l;
}

// Keeps the order of first arrival and drops empty texts, so that one reason shared by two
// processes is told once.
void addOnce(std::vector<std::string>& out, const std::string& s) {
  if (!s.empty() && std::find(out.begin(), out.end(), s) == out.end()) out.push_back(s);
}

// Why `name` is where it is after the line, from the trace.
std::string whyPlaced(const Replay& r, const LastAbout& last, const std::string& name,
                      std::uint64_t line) {
  // The search goes by the process's id, not its name. A name with no entry, such as one the
  // student made up, gets the plain sentence below.
  const auto found = last.find(idOf(r, name, line));
  if (found != last.end()) return found->second->reason;
  return "No process is called " + name + " after line " + std::to_string(line) + ".";
}

// Each name of either lists where the student put it, against the key.
std::vector<std::string> misplaced(const Lists& given, const Lists& key) {
  // The first place found wins, and "" means nowhere. With A running in the key and listed as
  // available by the student, "run" meets "available" and A is misplaced.
  const auto placeIn = [](const Lists& l, const std::string& n) -> std::string {
    if (l.run == n) return "run";
    if (std::find(l.available.begin(), l.available.end(), n) != l.available.end())
      return "available";
    if (std::find(l.away.begin(), l.away.end(), n) != l.away.end()) return "away";
    return "";
  };
  std::vector<std::string> names;
  // The key's names come first, so explanations follow the key's order and names that only the
  // student gave come last.
  for (const Lists* l : {&key, &given}) {
    if (l->run) addOnce(names, *l->run);
    for (const std::string& n : l->available) addOnce(names, n);
    for (const std::string& n : l->away) addOnce(names, n);
  }
  // A name that both sides have as available is still wrong when inOrder() leaves it out: right
  // list, wrong position.
  const Names ordered = inOrder(given.available, key.available);
  std::vector<std::string> out;
  for (const std::string& n : names) {
    const std::string k = placeIn(key, n), g = placeIn(given, n);
    const bool outOfOrder = k == "available" && g == "available" &&
                            std::find(ordered.begin(), ordered.end(), n) == ordered.end();
    const auto count = [&](const Names& l) { return std::count(l.begin(), l.end(), n); };
    // placeIn() sees only the first place, so a name given both as run and in away would match a
    // key that has it running. The count, here 0 + 1 + 1 = 2, catches it.
    const bool twice = count(given.available) + count(given.away) + (given.run == n ? 1 : 0) > 1;
    if (k != g || outOfOrder || twice) out.push_back(n);
  }
  return out;
}

std::vector<std::string> explainLists(const ExerciseSet& set, const Exercise& ex, const Question& q,
                                      const Json& answer) {
  const Edition& edition = *editionByNumber(editionOf(set, q));
  // What stands after the line owes nothing to the lines that follow it.
  const std::string script = scriptUpTo(ex.script, q.afterLine);
  const Replay r(edition, script, Keep::LastLine);
  const Lists given = listsOf(answer);
  std::vector<std::string> out;
  const LastAbout last = lastAboutEach(r, q.afterLine);
  for (const std::string& n : misplaced(given, listsOf(q.answer)))
    addOnce(out, whyPlaced(r, last, n, q.afterLine));
  // Tries all four editions, not just the set's, as a student may have followed any of them. Only
  // lists equal in full earn the sentence, and each try costs another replay.
  for (int k = 1; k <= 4; ++k) {
    const Edition& other = *editionByNumber(k);
    if (k == edition.number) continue;
    // The temporary Replay lives until the whole condition is evaluated, so the lists are compared
    // before it goes.
    if (Replay(other, script, Keep::LastLine).after(q.afterLine).lists() == given)
      addOnce(out, otherEditionSentence(other, edition));
  }
  return out;
}

std::vector<std::string> explainWaits(const ExerciseSet& set, const Exercise& ex, const Question& q,
                                      const Json& answer) {
  const Replay r(*editionByNumber(editionOf(set, q)), scriptUpTo(ex.script, q.afterLine),
                 Keep::LastLine);
  const LastAbout last = lastAboutEach(r, q.afterLine);
  std::vector<std::string> out;
  // The key's names first, then those only the student gave, so that both a forgotten and an
  // invented process are looked at.
  std::vector<std::string> names;
  for (const auto& [name, v] : q.answer.items()) names.push_back(name);
  for (const auto& [name, v] : answer.items())
    if (!q.answer.contains(name)) names.push_back(name);
  for (const std::string& n : names) {
    // Cuts both sides down to one name and asks the same waitsCredit() that gave the score, so
    // that explanation and score agree on what is wrong. A name missing on one side leaves that
    // object empty.
    Json one = Json::object(), key = Json::object();
    if (answer.contains(n)) one[n] = answer[n];
    if (q.answer.contains(n)) key[n] = q.answer[n];
    if (waitsCredit(one, key) == 1.0) continue;
    if (q.answer.contains(n))
      addOnce(out, whyPlaced(r, last, n, q.afterLine));
    else
      addOnce(out, n + " is not in the away list after line " + std::to_string(q.afterLine) + ".");
  }
  return out;
}

// Four decimals: 2/3 becomes 0.6667, and 0.99999 becomes 1.
double rounded(double score) { return std::round(score * 10000.0) / 10000.0; }

Json statOf(const Json& a) { return a.is_object() ? a["value"] : a; }

// Null, for no value, equals only null. Numbers are compared as doubles, so 3 and 3.0 are the same
// answer.
bool sameNumber(const Json& a, const Json& b) {
  if (a.is_null() || b.is_null()) return a.is_null() && b.is_null();
  return a.get<double>() == b.get<double>();
}

}  // namespace

// Walks the answers, not the set, so a question left out is no problem here and is graded as
// unanswered. The first misfit found is the one reported.
std::string answersProblem(const ExerciseSet& set, const Json& answers) {
  if (!answers.is_object()) return "the answers are not an object of exercises";
  for (const auto& item : answers.items()) {
    // Named, not bound: clang before 16 lets no lambda capture a structured binding.
    const std::string exId = item.key();
    const Json& perQuestion = item.value();
    const auto ex = std::find_if(set.exercises.begin(), set.exercises.end(),
                                 [&](const Exercise& e) { return e.id == exId; });
    if (ex == set.exercises.end()) return "no exercise '" + exId + "' in the set";
    if (!perQuestion.is_object()) return "the answers of '" + exId + "' are not an object";
    for (const auto& entry : perQuestion.items()) {
      const std::string qId = entry.key();
      const Json& answer = entry.value();
      const auto q = std::find_if(ex->questions.begin(), ex->questions.end(),
                                  [&](const Question& x) { return x.id == qId; });
      if (q == ex->questions.end()) return "no question '" + qId + "' in exercise '" + exId + "'";
      const std::string form = formProblem(*q, answer);
      if (!form.empty())
        return "the answer to " + exId + " " + qId + " (" + std::string(kindName(q->kind)) +
               ") must be " + form;
    }
  }
  return "";
}

// The answer must have passed answersProblem(): the conversions below throw on a value of another
// type.
Grade gradeQuestion(const ExerciseSet& set, const Exercise& ex, const Question& q,
                    const Json* answer) {
  Grade g;
  g.exercise = ex.id;
  g.question = q.id;
  // No answer scores 0 and gets no explanation, unlike a wrong one.
  if (!answer) return g;
  g.answered = true;
  const Json& a = *answer;
  switch (q.kind) {
    case Kind::Lists: g.score = listsCredit(a, q.answer); break;
    case Kind::Waits: g.score = waitsCredit(a, q.answer); break;
    case Kind::Map: g.score = a == q.answer ? 1 : 0; break;
    case Kind::Stat: {
      // An answer may name its process and member, and then they must match the key. What it
      // leaves out defaults to the key's own value, so {"value": 5} is judged by the number alone.
      const bool sameSubject =
          !a.is_object() || (a.value("process", q.answer["process"]) == q.answer["process"] &&
                             a.value("member", q.answer["member"]) == q.answer["member"]);
      g.score = sameSubject && sameNumber(statOf(a), q.answer["value"]) ? 1 : 0;
      break;
    }
    case Kind::Reason:
      g.score = a.get<long long>() == q.answer["right"].get<long long>() ? 1 : 0;
      break;
    case Kind::Divergence: {
      const Json line = a.is_object() ? a["line"] : a;
      g.score = line.get<long long>() == q.answer["line"].get<long long>() ? 1 : 0;
      break;
    }
  }
  // Rounded before the test for 1.0, so that a sum of fractions that falls a hair short of 1 still
  // counts as right.
  g.score = rounded(g.score);
  g.right = g.score == 1.0;
  if (g.right) return g;
  // Lists and waits are replayed to explain this student's mistakes; the other kinds use the
  // reasons stored with the question, which are the same for every wrong answer.
  switch (q.kind) {
    case Kind::Lists: g.explanation = explainLists(set, ex, q, a); break;
    case Kind::Waits: g.explanation = explainWaits(set, ex, q, a); break;
    case Kind::Stat:
      // The sentence with the right value leads, and the stored reasons follow it.
      g.explanation = {statSentence(q.answer, q.afterLine)};
      g.explanation.insert(g.explanation.end(), q.why.begin(), q.why.end());
      break;
    default: g.explanation = q.why; break;
  }
  return g;
}

std::vector<Grade> gradeSet(const ExerciseSet& set, const Json& answers) {
  std::vector<Grade> grades;
  for (const Exercise& ex : set.exercises) {
    // The pointers reach into `answers` and copy nothing. contains() comes first, since reading an
    // absent key of a const Json is undefined.
    const Json* perQuestion = answers.contains(ex.id) ? &answers[ex.id] : nullptr;
    for (const Question& q : ex.questions) {
      const Json* a = perQuestion && perQuestion->contains(q.id) ? &(*perQuestion)[q.id] : nullptr;
      grades.push_back(gradeQuestion(set, ex, q, a));
    }
  }
  return grades;
}

Totals totalsOf(const std::vector<Grade>& grades) {
  Totals t;
  for (const Grade& g : grades) {
    t.total += g.score;
    // Each question weighs 1, answered or not, so max is the number of questions.
    ++t.max;
    if (g.answered) ++t.answered;
  }
  // Adds scores that are already rounded: three of 0.3333 give 0.9999, not 1. This second rounding
  // only clears the noise of adding doubles.
  t.total = rounded(t.total);
  return t;
}

namespace {
// A whole score as an integer, so that full marks read 1, not 1.0.
Json scoreJson(double score) {
  if (score == std::floor(score)) return static_cast<long long>(score);
  return score;
}
}  // namespace

Json gradeJson(const Grade& g) {
  Json j = Json::object();
  j["exercise"] = g.exercise;
  j["question"] = g.question;
  j["score"] = scoreJson(g.score);
  // Fixed at 1, in step with totalsOf(), which adds 1 to its max for each grade.
  j["max"] = 1;
  j["right"] = g.right;
  j["answered"] = g.answered;
  j["explanation"] = g.explanation;
  return j;
}

Json totalsJson(const Totals& t) {
  Json j = Json::object();
  j["total"] = scoreJson(t.total);
  j["max"] = t.max;
  j["answered"] = t.answered;
  return j;
}

}  // namespace procsim::exercise
