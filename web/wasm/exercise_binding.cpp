// SPDX-License-Identifier: GPL-3.0-or-later
// The exercises for the page: an exercise set opened from its master file's
// text or asked about the session's script, its questions listed, and typed
// answers graded, all with the exercise library of procsim-exercise. The
// page only shows what comes back. A module of its own, so that the JSON
// parser the sets need stays out of the session's WebAssembly until a set
// is opened.

#include <emscripten/bind.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "exercise/exercise.h"
#include "exercise/generator.h"
#include "exercise/grader.h"
#include "exercise/set_json.h"
#include "exercise/typed_answer.h"

namespace procsim::web {

using exercise::Json;
using exercise::Kind;

class Exercises {
 public:
  // Reads a master file's text: "" when it opened, else what is wrong with it
  // (and the set in hand stays).
  std::string open(const std::string& text) {
    const Json json = Json::parse(text, nullptr, false);
    if (json.is_discarded()) return "not JSON";
    auto read = exercise::setFromJson(json);
    if (auto* problem = std::get_if<std::string>(&read)) return *problem;
    set_ = std::get<exercise::ExerciseSet>(std::move(read));
    return "";
  }

  // The questions of a mixed exercise about `script` after its last line
  // where they can be asked; false (and the set in hand stays) when none.
  bool askAbout(const std::string& script, int edition) {
    auto set = exercise::askAbout({exercise::Topic::Mixed, {edition}, 1, 1}, script);
    if (!set) return false;
    set_ = std::move(*set);
    return true;
  }

  // The set as the page shows it: editions, topic, and each exercise's
  // script and questions, with a reason question's choices but no answers.
  std::string set() const {
    Json out = Json::object();
    if (!set_) return "null";
    out["editions"] = set_->editions;
    out["topic"] = exercise::topicName(set_->topic);
    Json& list = out["exercises"] = Json::array();
    for (const exercise::Exercise& ex : set_->exercises) {
      Json e = {{"id", ex.id}, {"script", ex.script}, {"lines", ex.lines}};
      Json& qs = e["questions"] = Json::array();
      for (const exercise::Question& q : ex.questions) {
        Json one = {{"id", q.id},
                    {"kind", exercise::kindName(q.kind)},
                    {"after_line", q.afterLine},
                    {"edition", exercise::editionOf(*set_, q)},
                    {"text", q.text}};
        if (q.kind == Kind::Reason) one["choices"] = q.answer["choices"];
        qs.push_back(std::move(one));
      }
      list.push_back(std::move(e));
    }
    return out.dump();
  }

  // The master file of the set in hand, as procsim-exercise make writes it.
  std::string setText() const { return set_ ? exercise::setText(*set_) : ""; }

  // Grades the boxes of exercise `index` as the student filled them (a JSON
  // array, one array of texts per question: three for lists, the chosen
  // index or "" for a reason, one text else). An answer that does not fit
  // its question counts as none. Gives the answers as the grader read them,
  // a grade line per question and the totals as procsim-exercise grade
  // prints them, and the script line the questions ask about.
  std::string check(unsigned index, const std::string& boxesText) const {
    if (!set_ || index >= set_->exercises.size()) return "null";
    const exercise::Exercise& ex = set_->exercises[index];
    Json boxes = Json::parse(boxesText, nullptr, false);
    if (!boxes.is_array()) boxes = Json::array();
    const auto box = [&boxes](std::size_t q, std::size_t b) -> std::string {
      if (q >= boxes.size() || !boxes[q].is_array() || b >= boxes[q].size()) return "";
      const Json& v = boxes[q][b];
      return v.is_string() ? v.get<std::string>() : "";
    };
    Json answers = Json::object();
    answers[ex.id] = Json::object();
    Json grades = Json::array();
    std::vector<exercise::Grade> all;
    std::uint64_t line = 0;
    for (std::size_t i = 0; i < ex.questions.size(); ++i) {
      const exercise::Question& q = ex.questions[i];
      std::optional<Json> answer = q.kind == Kind::Lists
                                       ? exercise::typedLists({box(i, 0), box(i, 1), box(i, 2)})
                                       : exercise::typedAnswer(q.kind, box(i, 0));
      if (answer) {
        Json one = Json::object();
        one[ex.id][q.id] = *answer;
        if (!exercise::answersProblem(*set_, one).empty()) answer.reset();
      }
      if (answer) answers[ex.id][q.id] = *answer;
      all.push_back(exercise::gradeQuestion(*set_, ex, q, answer ? &*answer : nullptr));
      grades.push_back(exercise::gradeJson(all.back()));
      if (q.kind != Kind::Divergence) line = std::max(line, q.afterLine);
    }
    Json out = {{"answers", std::move(answers)},
                {"grades", std::move(grades)},
                {"totals", exercise::totalsJson(exercise::totalsOf(all))},
                {"line", line}};
    return out.dump();
  }

 private:
  std::optional<exercise::ExerciseSet> set_;
};

}  // namespace procsim::web

EMSCRIPTEN_BINDINGS(procsim_exercises) {
  using procsim::web::Exercises;
  emscripten::class_<Exercises>("Exercises")
      .constructor<>()
      .function("open", &Exercises::open)
      .function("askAbout", &Exercises::askAbout)
      .function("set", &Exercises::set)
      .function("setText", &Exercises::setText)
      .function("check", &Exercises::check);
}
