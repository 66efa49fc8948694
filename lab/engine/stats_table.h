// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The statistics of a session at one position, as the `stats` line prints
// them: one row per process ever admitted, in order of arrival, and the
// averages over the ended ones.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace procsim::lab {

struct StatsRow {
  std::uint64_t id = 0;
  std::string process;  // its name now, or when it left
  std::string state;    // "run", "available", "away", "ended" or "deleted"
  std::uint64_t arrived = 0;
  std::optional<std::uint64_t> left;  // none while it lives
  std::uint64_t running = 0;
  std::uint64_t ready = 0;
  std::uint64_t waiting = 0;
  std::uint64_t dispatched = 0;
  std::uint64_t yields = 0;
  std::uint64_t evictions = 0;
  std::uint64_t io = 0;
  std::optional<std::uint64_t> turnaround;  // for an ended process only

  bool operator==(const StatsRow&) const = default;
};

struct StatsAverages {
  std::uint64_t ended = 0;
  // Means over the ended processes, rounded to two decimals; none when none has ended.
  std::optional<double> turnaround, running, ready, waiting;

  bool operator==(const StatsAverages&) const = default;
};

struct StatsTable {
  std::uint64_t tick = 0;
  std::vector<StatsRow> processes;
  StatsAverages averages;

  bool operator==(const StatsTable&) const = default;
};

// The CSV of a table: a header line "id,process,state,arrived,left,running,
// ready,waiting,dispatched,yields,evictions,io,turnaround", then a line per
// process; an empty cell for none; a name quoted where it holds a comma, a
// quote, a line break or blanks at its ends. Lines end with LF.
std::string statsCsv(const StatsTable& table);

}  // namespace procsim::lab
