// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Two runs of the same script under two editions, side by side: the first
// step where they part, and how.

#include <cstddef>
#include <optional>
#include <string>

namespace procsim::lab {

class Session;

struct Difference {
  std::size_t step = 0;  // the first step (from 1) whose outcome differs
  std::size_t line = 0;  // its script line
  // A sentence for the user, e.g. "at line 14 edition 3 evicts A for B,
  // freeing DISK0, edition 2 leaves B waiting for DISK0".
  std::string sentence;
};

// Compares two sessions of the same lines step by step: whether each step was
// carried out, the changes it made (their kind, process and lists, not the
// wording of reasons, the keys or the device map, whose forms differ between
// editions), and the names in each list afterwards, in order. None when they
// never part. Both sessions run through their steps and are put back at the
// positions they had.
std::optional<Difference> firstDifference(Session& a, Session& b);

}  // namespace procsim::lab
