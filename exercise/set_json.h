// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The exercise set as its master file (format json), and reading it back
// with every member checked, so that the grader never meets a set it cannot
// trust.

#include <string>
#include <variant>

#include "exercise/exercise.h"

namespace procsim::exercise {

Json setJson(const ExerciseSet& set);
// The master file's text: the set, indented, with a final line end.
std::string setText(const ExerciseSet& set);

// The set, or what is wrong with the JSON as a sentence ("exercise 2: ...").
std::variant<ExerciseSet, std::string> setFromJson(const Json& json);

}  // namespace procsim::exercise
