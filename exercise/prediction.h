// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A prediction of the next step: a student, stepping through a script,
// gives the lists as they will stand after the next line before seeing it.
// It is asked and graded as a `lists` question of a one-exercise set, so
// that its credit and its explanations are those of every exercise.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/edition.h"
#include "exercise/exercise.h"
#include "exercise/grader.h"
#include "exercise/replay.h"

namespace procsim::exercise {

struct Prediction {
  ExerciseSet set;  // one exercise, the script up to the line, and its lists question
  const Exercise& exercise() const { return set.exercises.front(); }
  const Question& question() const { return exercise().questions.front(); }
};

// The lists question after script line `line` (counted from 1) of `script`
// run under `edition`. The script is cut after that line: what follows it
// changes nothing that stands after it. Nothing for a line the script lacks.
std::optional<Prediction> predictionAfter(const Edition& edition, std::string_view script,
                                          std::uint64_t line);

// How a prediction fared: the grade (score and reasons) and, list by list,
// whether it is right and what the key holds.
struct PredictionOutcome {
  Grade grade;
  bool runRight = false, availableRight = false, awayRight = false;
  Lists key;
};

// Grades `answer` (a lists answer: run, available, away); an answer that
// does not fit the question's form counts as none.
PredictionOutcome gradePrediction(const Prediction& p, const Json& answer);

}  // namespace procsim::exercise
