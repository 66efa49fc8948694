// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The words the reasons use, one sentence each, in the reasons' own words and
// true of the edition at hand: shown beside the workbench's reasons and by
// procsim-script --glossary.

#include <string>
#include <vector>

#include "core/edition.h"

namespace procsim {

struct GlossaryEntry {
  std::string term;
  std::string meaning;
};

// key, the three lists, pass, rotation, quantum, outrank, takeover, In\Out.
std::vector<GlossaryEntry> glossary(const Edition& edition);

// The glossary as text: "term: meaning", a line each.
std::string glossaryText(const Edition& edition);

}  // namespace procsim
