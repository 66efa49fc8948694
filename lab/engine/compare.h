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
  // A sentence for the user, e.g. "at line 14 edition 3 evicts A, edition 2
  // leaves B waiting".
  std::string sentence;
};

// Compares two sessions of the same script step by step: whether each was
// carried out, the changes it made (kind, process, lists; not the reasons'
// wording or the keys, whose form differs between editions), and the
// processes in each list afterwards. None when they never part.
std::optional<Difference> firstDifference(const Session& a, const Session& b);

}  // namespace procsim::lab
