// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An answer as a student types it into a box (names or devices separated by
// commas, "-" for none; waits as "A: DISK0, PRINT; B: -"; a number), turned
// into the form the grader reads. The workbench and the browser edition
// share it, so that a typed answer means the same everywhere.

#include <optional>
#include <string>

#include "exercise/exercise.h"

namespace procsim::exercise {

// The boxes of a lists answer.
struct TypedLists {
  std::string run, available, away;
};

// Nothing when every box is empty (the question is unanswered).
std::optional<Json> typedLists(const TypedLists& typed);
// Map, waits, stat and divergence from one box; nothing for an empty box or,
// for a number, a text that is none.
std::optional<Json> typedAnswer(Kind kind, const std::string& text);

}  // namespace procsim::exercise
