// SPDX-License-Identifier: GPL-3.0-or-later
#include "trace/statistics_columns.h"

namespace procsim {

namespace {

// Turns a table of process statistics into CSV text, driven by one array of columns. The array
// pairs each column's name with a captureless lambda that reads its value from a process's record
// into a variant, so header and rows share one order and one number of cells. `statisticsCsv`
// walks the array once for the header and again for each process, and the helpers here make the
// values and quote the names.
StatisticsValue count(std::uint64_t n) { return n; }
StatisticsValue countOrNone(const std::optional<std::uint64_t>& n) {
  return n ? StatisticsValue(*n) : StatisticsValue();
}

// A name as one CSV cell: quoted, with its quotes doubled, where it holds a
// separator, a quote, a line break or blanks at its ends.
void appendName(std::string& out, const std::string& text) {
  // An empty name stays an unquoted empty cell, and the test for it must come before `front` and
  // `back`, which are undefined on an empty string. The name a,"b becomes "a,""b".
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

using Kind = StatisticsColumn::Kind;
using P = const ProcessStatistics&;

}  // namespace

// clang-format off
const std::array<StatisticsColumn, 13> kStatisticsColumns = {{
    {"id",         Kind::Count, [](P s) { return count(s.id); }},
    {"process",    Kind::Name,  [](P s) { return StatisticsValue(s.name); }},
    {"state",      Kind::Word,  [](P s) { return StatisticsValue(std::string(stateName(s.state))); }},
    {"arrived",    Kind::Count, [](P s) { return count(s.arrived); }},
    {"left",       Kind::Count, [](P s) { return countOrNone(s.left); }},
    {"running",    Kind::Count, [](P s) { return count(s.running); }},
    {"ready",      Kind::Count, [](P s) { return count(s.ready); }},
    {"waiting",    Kind::Count, [](P s) { return count(s.waiting); }},
    {"dispatched", Kind::Count, [](P s) { return count(s.dispatched); }},
    {"yields",     Kind::Count, [](P s) { return count(s.yields); }},
    {"evictions",  Kind::Count, [](P s) { return count(s.evictions); }},
    {"io",         Kind::Count, [](P s) { return count(s.io); }},
    {"turnaround", Kind::Count, [](P s) { return countOrNone(s.turnaround()); }},
}};
// clang-format on

std::string statisticsCsv(const StatisticsTable& table) {
  std::string out;
  for (const StatisticsColumn& c : kStatisticsColumns) {
    // An empty `out` marks the first column here. The rows need a flag of their own, since the
    // header is already in `out` by then.
    if (!out.empty()) out.push_back(',');
    out += c.name;
  }
  out.push_back('\n');
  for (const ProcessStatistics& p : table.processes) {
    bool first = true;
    for (const StatisticsColumn& c : kStatisticsColumns) {
      if (!first) out.push_back(',');
      first = false;
      const StatisticsValue v = c.value(p);
      // A value of none matches neither branch, so the cell stays empty while its comma keeps the
      // later cells in their columns.
      if (const auto* n = std::get_if<std::uint64_t>(&v))
        out += std::to_string(*n);
      else if (const auto* text = std::get_if<std::string>(&v))
        c.kind == Kind::Name ? appendName(out, *text) : void(out += *text);
    }
    out.push_back('\n');
  }
  return out;
}

}  // namespace procsim
