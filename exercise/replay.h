// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A script run once through the script driver under one edition, with what
// `show`, `stats` and `--trace` would print kept after every line: the lists
// (names and the devices each row names), the device map, the statistics and
// the trace lines with their reasons. An exercise's answers are read from it,
// so they are what procsim-script prints for the script cut after that line.
// The protocol stays in memory: a script from an exercise file writes no file.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/edition.h"
#include "core/trace.h"
#include "trace/statistics.h"

namespace procsim::exercise {

// The names of the rows of each list, in list order.
struct Lists {
  std::optional<std::string> run;
  std::vector<std::string> available;
  std::vector<std::string> away;
  bool operator==(const Lists&) const = default;
};

struct RowView {
  std::string name;
  unsigned devices = 0;  // the real devices its row names, bit d for DeviceTable index d
};

struct Snapshot {
  std::vector<RowView> run, available, away;
  std::string map;  // the device map caption; empty in edition 1
  std::uint64_t tick = 0;
  bool clockRunning = false;
  std::vector<ProcessStatistics> stats;

  Lists lists() const;
};

// One trace line as --trace prints it, with what the exercises ask of it.
struct TraceRecord {
  std::uint64_t line = 0;
  TraceKind kind = TraceKind::Tick;
  std::uint64_t id = 0;  // the process concerned, 0 for none
  std::string process;
  std::uint64_t byId = 0;  // evict: the taker
  std::string reason;
};

// Which states a replay keeps: after every line, or after the last one only
// (for a question about the script's last line: a long script's states after
// every line would cost far more than running it).
enum class Keep { EveryLine, LastLine };

class Replay {
 public:
  // Runs every line of `script`; lines are counted from 1 as procsim-script
  // counts them, a skipped or refused line changes nothing.
  Replay(const Edition& edition, std::string_view script, Keep keep = Keep::EveryLine);

  const Edition& edition() const { return edition_; }
  std::uint64_t lineCount() const { return texts_.size(); }
  // The state after line `line` (0: before the first); a line beyond the end
  // reads as the last. With Keep::LastLine every line reads as the last.
  const Snapshot& after(std::uint64_t line) const;
  const std::vector<TraceRecord>& trace() const { return trace_; }
  // Whether line `line` was refused (it did nothing).
  bool refused(std::uint64_t line) const;
  // Line k (from 1) as written, without its line end.
  const std::string& text(std::uint64_t line) const { return texts_.at(line - 1); }

 private:
  const Edition& edition_;
  std::vector<Snapshot> snapshots_;
  std::vector<TraceRecord> trace_;
  std::vector<bool> refused_;
  std::vector<std::string> texts_;
};

// The script's lines split at LF (a CR before it dropped, as the script
// reader does); a final LF ends the last line.
std::vector<std::string> scriptLines(std::string_view script);
// The script up to line `line` (counted from 1), each line ending in LF.
std::string scriptUpTo(std::string_view script, std::uint64_t line);

}  // namespace procsim::exercise
