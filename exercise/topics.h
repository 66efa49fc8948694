// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The topics as data: the editions each allows, how its scripts are drawn
// (a recipe), the condition that every exercise of it meets at the asked
// line, and the questions it asks there.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "exercise/exercise.h"
#include "exercise/replay.h"
#include "exercise/rng.h"

namespace procsim::exercise {

// How a topic's scripts are drawn: a few descriptors typed and admitted,
// with the clock, ticks and "EndProc" among them.
struct Recipe {
  int minProcesses, maxProcesses;
  std::vector<int> devices;  // the DeviceTable indexes drawn from
  int devicePercent;         // how often a descriptor names any device
  int maxDevices;            // at most this many a descriptor
  int minPriority, maxPriority;
  bool firstHoldsDisk;  // the first descriptor has a low priority and DISK0; later ones often want
                        // it
  int clockPercent;     // how often the clock is started (where the edition has one)
  int maxTicksBetween;  // ticks after each admission once the clock runs
  int minFinalTicks, maxFinalTicks;
  int endProcPercent;  // how often "EndProc" follows an admission
  int minIo, maxIo;    // input/output count (edition 4)
};

struct TopicSpec {
  Topic topic;
  int minEdition, maxEdition;
  bool twoEditions;  // compare: the set names two editions
  Recipe recipe;
};

const TopicSpec& topicSpec(Topic topic);

// What is wrong with these editions for the topic, or "" when they fit.
std::string editionsProblem(Topic topic, const std::vector<int>& editions);

// The replays of one drawn script: one per edition of the set.
using Replays = std::vector<const Replay*>;

// Whether the topic's condition holds after `line`.
bool conditionHolds(Topic topic, const Replays& replays, std::uint64_t line);

// The topic's questions after `line`, or nothing where one of them has no
// sound form there (the script is then drawn again).
std::optional<std::vector<Question>> topicQuestions(Topic topic, const Replays& replays,
                                                    std::uint64_t line, Rng& rng);

// Draws one script by the recipe, in the controls of `edition`; nothing when
// the window refused a line or the script came out too long.
std::optional<std::string> drawScript(const Recipe& recipe, const Edition& edition, Rng& rng);

}  // namespace procsim::exercise
