// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the built procsim-script prints for a script: `show` and `stats`
// after every line, and the --trace lines. A show or stats line changes
// nothing, so what it prints after line k is what procsim-script prints for
// the script cut after line k with show and stats appended.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace procsim::exercise::testing {

using Json = nlohmann::ordered_json;

struct Printed {
  std::vector<Json> shows;  // [k]: after line k of the script (k from 1); [0] before any
  std::vector<Json> stats;
  std::vector<Json> trace;  // each with "line" counted in the given script
};

Printed runProcsimScript(int edition, const std::string& script);

// What procsim-script prints for the script cut after line `line`, with
// show and stats appended: the asked line's state, as a student would run it.
struct Cut {
  Json show, stats;
  std::vector<Json> trace;
};
Cut runCutAfter(int edition, const std::string& script, std::uint64_t line);

// The names of a show's lists, as a lists answer.
Json listsOfShow(const Json& show);

}  // namespace procsim::exercise::testing
