// SPDX-License-Identifier: GPL-3.0-or-later
// The statistics as CSV: the columns of `stats` in order, an empty cell for
// none, names quoted only where a spreadsheet would misread them.

#include <gtest/gtest.h>

#include "lab/engine/stats_table.h"

namespace procsim::lab {
namespace {

// Checks the text that statsCsv makes of tables filled by hand, with no session or tool involved.
// The first test fixes the header, the order of the columns and the empty cells; the second sends
// one name at a time through the same function and compares the row below the header. StatsRow is
// filled by position, in the order of the CSV columns.
TEST(StatsCsv, HeaderRowsAndEmptyCellsForNone) {
  StatsTable table;
  table.tick = 9;
  StatsRow ended{1, "A", "ended", 0, 7, 5, 1, 1, 2, 1, 0, 0, 7};
  StatsRow living{2, "B", "away", 3, std::nullopt, 0, 0, 6, 0, 0, 1, 2, std::nullopt};
  table.processes = {ended, living};
  EXPECT_EQ(statsCsv(table),
            "id,process,state,arrived,left,running,ready,waiting,dispatched,yields,evictions,io,"
            "turnaround\n"
            "1,A,ended,0,7,5,1,1,2,1,0,0,7\n"
            "2,B,away,3,,0,0,6,0,0,1,2,\n");
  EXPECT_EQ(statsCsv(StatsTable{}),
            "id,process,state,arrived,left,running,ready,waiting,dispatched,yields,evictions,io,"
            "turnaround\n");
}

TEST(StatsCsv, NamesAreQuotedWhereNeeded) {
  struct Case {
    std::string name, cell;
  };
  // Only a comma, a quote or a space at either end calls for quotes, and a quote inside is
  // doubled.
  for (const Case& c : std::vector<Case>{{"plain", "plain"},
                                         {"a b", "a b"},
                                         {"Имя", "Имя"},
                                         {"", ""},
                                         {"a,b", "\"a,b\""},
                                         {"say \"hi\"", "\"say \"\"hi\"\"\""},
                                         {" lead", "\" lead\""},
                                         {"trail ", "\"trail \""}}) {
    StatsTable table;
    table.processes.push_back(
        StatsRow{4, c.name, "run", 0, std::nullopt, 0, 0, 0, 0, 0, 0, 0, std::nullopt});
    const std::string csv = statsCsv(table);
    // Skips the header.
    const std::string row = csv.substr(csv.find('\n') + 1);
    EXPECT_EQ(row, "4," + c.cell + ",run,0,,0,0,0,0,0,0,0,\n") << c.name;
  }
}

}  // namespace
}  // namespace procsim::lab
