// SPDX-License-Identifier: GPL-3.0-or-later
// The statistics as CSV: the columns of `stats` in order, an empty cell for
// none, names quoted only where a spreadsheet would misread them.

#include <gtest/gtest.h>

#include "trace/statistics_columns.h"

namespace procsim {
namespace {

// Leaves the other members at their defaults, which the expected rows show as zero counts and an
// empty left cell.
ProcessStatistics process(std::uint64_t id, std::string name, ProcessState state) {
  ProcessStatistics p;
  p.id = id;
  p.name = std::move(name);
  p.state = state;
  return p;
}

TEST(StatisticsCsv, HeaderRowsAndEmptyCellsForNone) {
  StatisticsTable table;
  // The table's tick has no column: 9 appears nowhere in the expected text.
  table.tick = 9;
  ProcessStatistics ended = process(1, "A", ProcessState::Ended);
  // Arrived stays 0, so turnaround is 7 - 0 = 7, the last cell of the row.
  ended.left = 7;
  ended.running = 5;
  ended.ready = ended.waiting = 1;
  ended.dispatched = 2;
  ended.yields = 1;
  // Still live, so it has neither a leaving tick nor a turnaround, and both cells stay empty
  // rather than 0. The row therefore ends in a comma.
  ProcessStatistics living = process(2, "B", ProcessState::Away);
  living.arrived = 3;
  living.waiting = 6;
  living.evictions = 1;
  living.io = 2;
  table.processes = {ended, living};
  EXPECT_EQ(statisticsCsv(table),
            "id,process,state,arrived,left,running,ready,waiting,dispatched,yields,evictions,io,"
            "turnaround\n"
            "1,A,ended,0,7,5,1,1,2,1,0,0,7\n"
            "2,B,away,3,,0,0,6,0,0,1,2,\n");
  // Without processes the header line is still written, with its newline.
  EXPECT_EQ(statisticsCsv(StatisticsTable{}),
            "id,process,state,arrived,left,running,ready,waiting,dispatched,yields,evictions,io,"
            "turnaround\n");
}

TEST(StatisticsCsv, NamesAreQuotedWhereNeeded) {
  struct Case {
    std::string name, cell;
  };
  // A comma, a quote, or a space at either end calls for quoting, and inner quotes are doubled. An
  // inner space, Cyrillic letters and an empty name do not.
  for (const Case& c : std::vector<Case>{{"plain", "plain"},
                                         {"a b", "a b"},
                                         {"Имя", "Имя"},
                                         {"", ""},
                                         {"a,b", "\"a,b\""},
                                         {"say \"hi\"", "\"say \"\"hi\"\"\""},
                                         {" lead", "\" lead\""},
                                         {"trail ", "\"trail \""}}) {
    StatisticsTable table;
    table.processes.push_back(process(4, c.name, ProcessState::Run));
    const std::string csv = statisticsCsv(table);
    // Everything after the header's newline, so the comparison also proves that one row follows
    // and nothing else.
    const std::string row = csv.substr(csv.find('\n') + 1);
    EXPECT_EQ(row, "4," + c.cell + ",run,0,,0,0,0,0,0,0,0,\n") << c.name;
  }
}

}  // namespace
}  // namespace procsim
