// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The members of a process's statistics, once: each column's name and how
// its value is read. The `stats` JSON, the CSV export and the workbench's
// table all go by this table, so a new statistic is one member of
// ProcessStatistics and one row here.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "trace/statistics.h"

namespace procsim {

// A cell: none (JSON null, an empty CSV cell), a count, or a text.
using StatisticsValue = std::variant<std::monostate, std::uint64_t, std::string>;

struct StatisticsColumn {
  enum class Kind : std::uint8_t {
    Count,  // a number, or none
    Name,   // the process's name, as typed
    Word,   // one of a few fixed words
  };
  std::string_view name;
  Kind kind;
  StatisticsValue (*value)(const ProcessStatistics&);
};

extern const std::array<StatisticsColumn, 13> kStatisticsColumns;

// The CSV of the statistics: a header line of the column names, then a line
// per process; an empty cell for none; a name quoted where it holds a comma,
// a quote, a line break or blanks at its ends. Lines end with LF.
std::string statisticsCsv(const StatisticsTable& table);

}  // namespace procsim
