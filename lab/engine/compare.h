// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Two runs of the same script under two editions, side by side: every step
// where they part, and how.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace procsim::lab {

class Session;

struct Divergence {
  enum class Kind {
    RefusedByOne,  // one edition refuses the line, the other carries it out
    Outcome,       // both carry it out, with other changes (or one closed its window)
    Lists,         // the same changes, but the lists stand in another order after it
  };
  Kind kind = Kind::Outcome;
  std::size_t step = 0;  // from 1
  std::size_t line = 0;  // its script line
  bool operator==(const Divergence&) const = default;
};

// Every step of the same lines where two sessions part: its outcome differs
// (refused by one only, or other changes: their kind, process and lists, not
// the wording of reasons, the keys or the device map, whose forms differ
// between editions), or its changes are the same but the lists then hold
// their names in another order while they did not just before. Both sessions
// run through their steps and are put back at the positions they had.
std::vector<Divergence> allDifferences(Session& a, Session& b);

// How the two sessions' current steps differ, as a sentence for the user,
// e.g. "At line 9, edition 3 evicts A for B, freeing DISK0; edition 2 leaves
// B waiting for DISK0." Both must stand at the same position; empty when
// that step does not differ.
std::string describeDifference(const Session& a, const Session& b);

// The first divergence with its sentence, or none (the two sessions end
// where they were).
struct Difference {
  std::size_t step = 0;
  std::size_t line = 0;
  std::string sentence;
};
std::optional<Difference> firstDifference(Session& a, Session& b);

}  // namespace procsim::lab
