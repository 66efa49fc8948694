// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The set for learning platforms and paper: Moodle XML, GIFT and a
// markdown worksheet (with its key on request). Every text is escaped for
// its format, so that any process name survives.

#include <string>

#include "exercise/exercise.h"

namespace procsim::exercise {

std::string moodleText(const ExerciseSet& set);
std::string giftText(const ExerciseSet& set);
std::string markdownText(const ExerciseSet& set, bool withKey);

// Shared by the exports: the set's editions as "edition 3" or "editions 2 and 3",
// a question's subject line, and an answer as a student would write it.
std::string editionsText(const ExerciseSet& set);
// What a question is asked under, to lead its text: "Edition 3", or
// "Editions 2 and 3" for a question about both of a pair.
std::string askedUnder(const ExerciseSet& set, const Question& q);
std::string listText(const Json& names);  // "C, D", or "-" for none
std::string answerText(const Question& q);

}  // namespace procsim::exercise
