// SPDX-License-Identifier: GPL-3.0-or-later
#include "exercise/prediction.h"

#include <algorithm>

#include "exercise/credit.h"
#include "exercise/questions.h"

namespace procsim::exercise {

// Poses the next-step question and grades the reply to it. predictionAfter replays the script cut
// at the asked line and wraps the lists question in a set under fixed ids; gradePrediction uses
// those ids to put a bare answer into the shape that the shared checks and grading take. The
// replay is read before the cut script is moved into the exercise.
std::optional<Prediction> predictionAfter(const Edition& edition, std::string_view script,
                                          std::uint64_t line) {
  const std::vector<std::string> lines = scriptLines(script);
  if (line == 0 || line > lines.size()) return std::nullopt;
  std::string cut = scriptUpTo(script, line);
  const Replay replay(edition, cut, Keep::LastLine);
  std::optional<Question> q = listsQuestion(replay, line, false);
  if (!q) return std::nullopt;
  q->id = "next";
  Prediction p;
  p.set.program = "procsim-lab";
  p.set.editions = {edition.number};
  p.set.topic = Topic::Mixed;
  Exercise ex;
  ex.id = "predict";
  ex.script = std::move(cut);
  ex.lines = line;
  ex.questions.push_back(std::move(*q));
  p.set.exercises.push_back(std::move(ex));
  return p;
}

PredictionOutcome gradePrediction(const Prediction& p, const Json& answer) {
  Json one = Json::object();
  one[p.exercise().id][p.question().id] = answer;
  const bool fits = answersProblem(p.set, one).empty();
  PredictionOutcome out;
  out.grade = gradeQuestion(p.set, p.exercise(), p.question(), fits ? &answer : nullptr);
  const Json& key = p.question().answer;
  // A null run in the key means that nobody runs; key.run then stays unset.
  if (key["run"].is_string()) out.key.run = key["run"].get<std::string>();
  out.key.available = namesOf(key["available"]);
  out.key.away = namesOf(key["away"]);
  // The answer's members are compared only past this point, once its form is known to fit; until
  // then the three flags are false.
  if (!fits) return out;
  out.runRight = answer["run"] == key["run"];
  out.availableRight = namesOf(answer["available"]) == out.key.available;
  // The away list is graded as a set: right when its share is whole.
  Names away = namesOf(answer["away"]);
  out.awayRight = setShare(away, out.key.away) == 1.0 && away.size() == out.key.away.size();
  return out;
}

}  // namespace procsim::exercise
