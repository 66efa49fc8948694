// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Makes an exercise set: for each exercise, draws scripts by the topic's
// recipe until one meets the topic's condition at a line where the topic's
// questions can be asked, and asks them there.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "exercise/exercise.h"

namespace procsim::exercise {

struct MakeOptions {
  Topic topic = Topic::Mixed;
  std::vector<int> editions;  // checked with editionsProblem() first
  std::uint64_t seed = 1;
  std::uint64_t count = 1;
};

// The program and version that a set names.
std::string programText();

ExerciseSet makeSet(const MakeOptions& options);

// One exercise on a given script (a lesson's, with its own names): the
// topic's questions after the last line where its condition holds, drawn
// with the seed; nothing when the condition never holds.
std::optional<ExerciseSet> askAbout(const MakeOptions& options, const std::string& script);

}  // namespace procsim::exercise
