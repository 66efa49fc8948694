// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An exercise set as values: each exercise's whole script and its questions,
// each with its answer (in the form the answer file gives it) and the trace's
// reasons that decide it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace procsim::exercise {

using Json = nlohmann::ordered_json;

enum class Topic { Admission, Takeover, Rotation, Io, Compare, Mixed };
enum class Kind { Lists, Map, Waits, Stat, Reason, Divergence };

std::string_view topicName(Topic topic);
std::optional<Topic> topicNamed(std::string_view name);
std::string_view kindName(Kind kind);
std::optional<Kind> kindNamed(std::string_view name);

struct Question {
  std::string id;
  Kind kind = Kind::Lists;
  std::uint64_t afterLine = 0;
  int edition = 0;  // the edition it asks about, where a set has two (compare); else 0
  std::string text;
  Json answer;
  std::vector<std::string> why;
};

struct Exercise {
  std::string id;
  std::string script;
  std::uint64_t lines = 0;
  std::vector<Question> questions;
};

struct ExerciseSet {
  std::string program;
  std::vector<int> editions;  // one, or two for compare
  Topic topic = Topic::Mixed;
  std::uint64_t seed = 1;
  std::vector<Exercise> exercises;
};

// The edition a question's answer is read under.
inline int editionOf(const ExerciseSet& set, const Question& q) {
  return q.edition != 0 ? q.edition : set.editions.front();
}

}  // namespace procsim::exercise
