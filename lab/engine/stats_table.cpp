// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/engine/stats_table.h"

namespace procsim::lab {

namespace {

// A name as one CSV cell: quoted, with its quotes doubled, where it holds a
// separator, a quote, a line break or blanks at its ends.
void appendCell(std::string& out, const std::string& text) {
  const bool quote = text.find_first_of(",\"\r\n") != std::string::npos ||
                     (!text.empty() && (text.front() == ' ' || text.back() == ' '));
  if (!quote) {
    out += text;
    return;
  }
  out.push_back('"');
  for (char c : text) {
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
}

void appendNumber(std::string& out, const std::optional<std::uint64_t>& n) {
  if (n) out += std::to_string(*n);
}

}  // namespace

std::string statsCsv(const StatsTable& table) {
  std::string out =
      "id,process,state,arrived,left,running,ready,waiting,dispatched,yields,evictions,io,"
      "turnaround\n";
  for (const StatsRow& r : table.processes) {
    out += std::to_string(r.id);
    out.push_back(',');
    appendCell(out, r.process);
    out.push_back(',');
    out += r.state;
    for (const std::optional<std::uint64_t>& n :
         {std::optional<std::uint64_t>(r.arrived), r.left, std::optional<std::uint64_t>(r.running),
          std::optional<std::uint64_t>(r.ready), std::optional<std::uint64_t>(r.waiting),
          std::optional<std::uint64_t>(r.dispatched), std::optional<std::uint64_t>(r.yields),
          std::optional<std::uint64_t>(r.evictions), std::optional<std::uint64_t>(r.io),
          r.turnaround}) {
      out.push_back(',');
      appendNumber(out, n);
    }
    out.push_back('\n');
  }
  return out;
}

}  // namespace procsim::lab
