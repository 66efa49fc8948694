// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Partial credit, each share between 0 and 1: a list in order, a list as a
// set, and the questions' answers built from them.

#include <string>
#include <vector>

#include "exercise/exercise.h"

namespace procsim::exercise {

using Names = std::vector<std::string>;

// The names of a JSON array of texts, in its order.
Names namesOf(const Json& array);

// The longest part of `given` that stands in the key's order (a common
// subsequence), over the key's length; for an empty key, 1 only when
// `given` is empty too.
double orderedShare(const Names& given, const Names& key);
// The names of `given` that the key holds, less those it does not (a name
// given twice counts as wrong the second time), over the key's size, never
// below 0; for an empty key, 1 only when `given` is empty too.
double setShare(const Names& given, const Names& key);
// The names of `given` that stand in a longest common subsequence with the key.
Names inOrder(const Names& given, const Names& key);

// A third each for run, available (in order) and away (as a set). Both are
// {"run", "available", "away"} objects of a valid form.
double listsCredit(const Json& given, const Json& key);
// Each process of either answer scored as a set of devices, averaged; a
// process left out counts as one given without devices, one that the key
// does not hold scores 0.
double waitsCredit(const Json& given, const Json& key);

}  // namespace procsim::exercise
