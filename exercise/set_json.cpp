// SPDX-License-Identifier: GPL-3.0-or-later
#include "exercise/set_json.h"

#include <algorithm>
#include <set>

#include "exercise/replay.h"
#include "exercise/topics.h"

namespace procsim::exercise {

namespace {

// Turns an exercise set into JSON and reads it back. setJson builds the object and setText prints
// it; setFromJson goes the other way, checks a member's presence and type before taking it, and
// returns the first problem as a sentence in place of the set. Both directions take the kind names
// from this table, which is indexed by the value of Kind, so its order must follow the
// enumerators. keyProblem decides by the question's kind which shape its answer must have.
constexpr std::string_view kKinds[] = {"lists", "map", "waits", "stat", "reason", "divergence"};

// An empty array passes, since all_of over nothing is true; so "available": [] is a valid part of
// an answer.
bool isNames(const Json& v) {
  return v.is_array() &&
         std::all_of(v.begin(), v.end(), [](const Json& n) { return n.is_string(); });
}
// A count may be stored as signed when it was built in code and not parsed, hence the second test.
// 3.0 is a float to the library and fails.
bool isCount(const Json& v) { return v.is_number_unsigned() || (v.is_number_integer() && v >= 0); }

// What is wrong with a key of this kind, or "".
std::string keyProblem(Kind kind, const Json& a) {
  switch (kind) {
    case Kind::Lists:
      // contains comes before each [] because reading a missing key of a const object is
      // undefined. run must be there even when no process runs: null says so, while a missing
      // member is an error.
      if (a.is_object() && a.contains("run") && (a["run"].is_null() || a["run"].is_string()) &&
          a.contains("available") && isNames(a["available"]) && a.contains("away") &&
          isNames(a["away"]))
        return "";
      return "a lists answer needs run (a name or null), available and away (arrays of names)";
    case Kind::Map: return a.is_string() ? "" : "a map answer is a text";
    case Kind::Waits:
      // Iterating an object yields its values, so the process names are not looked at, and {}
      // passes.
      if (a.is_object() &&
          std::all_of(a.begin(), a.end(), [](const Json& v) { return isNames(v); }))
        return "";
      return "a waits answer is an object of arrays of devices";
    case Kind::Stat:
      if (a.is_object() && a.contains("process") && a["process"].is_string() &&
          a.contains("member") && a["member"].is_string() && a.contains("value") &&
          (a["value"].is_null() || a["value"].is_number()))
        return "";
      return "a stat answer needs process, member and value";
    case Kind::Reason:
      // right counts from 0: with three choices 0 to 2 pass and 3 fails.
      if (a.is_object() && a.contains("choices") && isNames(a["choices"]) &&
          !a["choices"].empty() && a.contains("right") && isCount(a["right"]) &&
          a["right"].get<std::size_t>() < a["choices"].size())
        return "";
      return "a reason answer needs choices (texts) and right (the index of one)";
    case Kind::Divergence:
      if (a.is_object() && a.contains("line") && isCount(a["line"])) return "";
      return "a divergence answer needs line";
  }
  return "";
}

}  // namespace

// There is no range check, so kind must be one of the enumerators that the table covers.
std::string_view kindName(Kind kind) { return kKinds[static_cast<std::size_t>(kind)]; }

std::optional<Kind> kindNamed(std::string_view name) {
  for (std::size_t i = 0; i < std::size(kKinds); ++i)
    if (kKinds[i] == name) return static_cast<Kind>(i);
  return std::nullopt;
}

Json setJson(const ExerciseSet& set) {
  Json j = Json::object();
  j["procsim_exercise"] = 1;
  j["program"] = set.program;
  // A single edition is written as a bare number, {3} as 3 but {2, 3} as [2, 3]; setFromJson takes
  // both forms.
  j["edition"] = set.editions.size() == 1 ? Json(set.editions.front()) : Json(set.editions);
  j["topic"] = topicName(set.topic);
  j["seed"] = set.seed;
  Json exercises = Json::array();
  for (const Exercise& ex : set.exercises) {
    Json e = Json::object();
    e["id"] = ex.id;
    e["script"] = ex.script;
    e["lines"] = ex.lines;
    Json qs = Json::array();
    for (const Question& q : ex.questions) {
      Json o = Json::object();
      o["id"] = q.id;
      o["kind"] = kindName(q.kind);
      o["after_line"] = q.afterLine;
      // 0 means that the question is tied to no edition; the member is then left out, which
      // setFromJson accepts.
      if (q.edition != 0) o["edition"] = q.edition;
      o["text"] = q.text;
      o["answer"] = q.answer;
      o["why"] = q.why;
      qs.push_back(std::move(o));
    }
    e["questions"] = std::move(qs);
    exercises.push_back(std::move(e));
  }
  j["exercises"] = std::move(exercises);
  return j;
}

std::string setText(const ExerciseSet& set) { return setJson(set).dump(1) + "\n"; }

std::variant<ExerciseSet, std::string> setFromJson(const Json& j) {
  if (!j.is_object()) return std::string("the file holds no JSON object");
  if (!j.contains("procsim_exercise") || j["procsim_exercise"] != 1)
    return std::string("procsim_exercise is not 1: this is no exercise set of this version");
  ExerciseSet set;
  if (!j.contains("program") || !j["program"].is_string())
    return std::string("program is missing or not a text");
  set.program = j["program"].get<std::string>();
  if (!j.contains("topic") || !j["topic"].is_string() || !topicNamed(j["topic"].get<std::string>()))
    return std::string("topic is missing or unknown");
  set.topic = *topicNamed(j["topic"].get<std::string>());
  // A missing edition becomes null here and so falls through to the last branch.
  const Json edition = j.value("edition", Json());
  if (edition.is_number_integer()) {
    set.editions = {edition.get<int>()};
  } else if (edition.is_array() && std::all_of(edition.begin(), edition.end(), [](const Json& e) {
               return e.is_number_integer();
             })) {
    // An empty array gets this far, but editionsProblem refuses it, as a topic needs one edition
    // or two.
    for (const Json& e : edition) set.editions.push_back(e.get<int>());
  } else {
    return std::string("edition is missing, or neither a number nor an array of numbers");
  }
  // Needs the topic, which is why that is read before the editions.
  if (const std::string p = editionsProblem(set.topic, set.editions); !p.empty()) return p;
  if (!j.contains("seed") || !isCount(j["seed"])) return std::string("seed is missing or no count");
  set.seed = j["seed"].get<std::uint64_t>();
  if (!j.contains("exercises") || !j["exercises"].is_array())
    return std::string("exercises is missing or not an array");

  std::set<std::string> exerciseIds;
  std::size_t n = 0;
  for (const Json& e : j["exercises"]) {
    ++n;
    const std::string where = "exercise " + std::to_string(n) + ": ";
    if (!e.is_object()) return where + "not an object";
    Exercise ex;
    if (!e.contains("id") || !e["id"].is_string()) return where + "id is missing or not a text";
    ex.id = e["id"].get<std::string>();
    if (!exerciseIds.insert(ex.id).second) return where + "id '" + ex.id + "' is given twice";
    if (!e.contains("script") || !e["script"].is_string())
      return where + "script is missing or not a text";
    ex.script = e["script"].get<std::string>();
    if (!e.contains("lines") || !isCount(e["lines"])) return where + "lines is missing or no count";
    ex.lines = e["lines"].get<std::uint64_t>();
    // The stored count is held against the script itself, because after_line is checked against
    // ex.lines below.
    if (ex.lines != scriptLines(ex.script).size())
      return where + "lines says " + std::to_string(ex.lines) + " but the script has " +
             std::to_string(scriptLines(ex.script).size());
    if (!e.contains("questions") || !e["questions"].is_array())
      return where + "questions is missing or not an array";
    // Made anew for each exercise: q1 may occur in two exercises but not twice in one.
    std::set<std::string> questionIds;
    for (const Json& o : e["questions"]) {
      if (!o.is_object()) return where + "a question is not an object";
      Question q;
      if (!o.contains("id") || !o["id"].is_string()) return where + "a question has no id";
      q.id = o["id"].get<std::string>();
      const std::string at = where + "question " + q.id + ": ";
      if (!questionIds.insert(q.id).second) return at + "its id is given twice";
      if (!o.contains("kind") || !o["kind"].is_string() || !kindNamed(o["kind"].get<std::string>()))
        return at + "kind is missing or unknown";
      q.kind = *kindNamed(o["kind"].get<std::string>());
      // 0, the state before the first line, and the last line itself are both allowed: with 12
      // lines, 0 to 12 pass and 13 fails.
      if (!o.contains("after_line") || !isCount(o["after_line"]) ||
          o["after_line"].get<std::uint64_t>() > ex.lines)
        return at + "after_line is missing or beyond the script";
      q.afterLine = o["after_line"].get<std::uint64_t>();
      if (o.contains("edition")) {
        if (!o["edition"].is_number_integer() ||
            std::find(set.editions.begin(), set.editions.end(), o["edition"].get<int>()) ==
                set.editions.end())
          return at + "edition is not one of the set's";
        q.edition = o["edition"].get<int>();
      }
      if (!o.contains("text") || !o["text"].is_string()) return at + "text is missing";
      q.text = o["text"].get<std::string>();
      if (!o.contains("answer")) return at + "answer is missing";
      // The shape depends on q.kind, so the kind must be read before the answer.
      if (const std::string p = keyProblem(q.kind, o["answer"]); !p.empty()) return at + p;
      q.answer = o["answer"];
      if (!o.contains("why") || !isNames(o["why"])) return at + "why is missing or not texts";
      q.why = o["why"].get<std::vector<std::string>>();
      ex.questions.push_back(std::move(q));
    }
    set.exercises.push_back(std::move(ex));
  }
  return set;
}

}  // namespace procsim::exercise
