// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Grades answers against a set's keys with partial credit, and explains
// every wrong or partly wrong answer with the trace's reasons: why each
// misplaced process is where it is, and which edition the student's lists
// belong to where they are another edition's.

#include <cstdint>
#include <string>
#include <vector>

#include "exercise/exercise.h"

namespace procsim::exercise {

struct Grade {
  std::string exercise, question;
  double score = 0;  // 0 to 1
  bool right = false;
  bool answered = false;
  std::vector<std::string> explanation;
};

struct Totals {
  double total = 0;
  std::size_t max = 0;
  std::size_t answered = 0;
};

// What makes `answers` ({"EXERCISE": {"QUESTION": ANSWER}}) unfit for the
// set: an unknown exercise or question, an answer not of its question's
// form; "" when it fits.
std::string answersProblem(const ExerciseSet& set, const Json& answers);

// Grades every question of the set, in order; `answers` must fit.
std::vector<Grade> gradeSet(const ExerciseSet& set, const Json& answers);
Totals totalsOf(const std::vector<Grade>& grades);

// One question; `answer` is nullptr for none.
Grade gradeQuestion(const ExerciseSet& set, const Exercise& exercise, const Question& question,
                    const Json* answer);

// A grade and the totals as the JSON lines that `grade` prints.
Json gradeJson(const Grade& grade);
Json totalsJson(const Totals& totals);

}  // namespace procsim::exercise
