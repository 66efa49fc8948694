// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The statistics of every process, kept from the trace as its events arrive:
// the quanta each process spent in each list, how often it was dispatched,
// yielded, evicted and did input/output, and its arrival, leaving and
// turnaround in ticks. Nothing is read from the lists.
//
// Each tick charges every live process one quantum by the list it is in at
// the tick's start. A process that stays in one list from tick count t1 to
// t2 is so charged t2 - t1 quanta there, which is added when it moves on.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/trace.h"

namespace procsim {

enum class ProcessState : std::uint8_t { Run, Available, Away, Ended, Deleted };

std::string_view stateName(ProcessState state);  // "run", "available", ...

struct ProcessStatistics {
  std::uint64_t id = 0;
  std::string name;  // its name now, or when it left
  ProcessState state = ProcessState::Away;
  std::uint64_t arrived = 0;          // the tick count at its arrival
  std::optional<std::uint64_t> left;  // and when it ended or was deleted
  std::uint64_t running = 0;          // quanta charged in the run list
  std::uint64_t ready = 0;            // in the available list
  std::uint64_t waiting = 0;          // in the away list
  std::uint64_t dispatched = 0;
  std::uint64_t yields = 0;
  std::uint64_t evictions = 0;
  std::uint64_t io = 0;

  bool live() const { return state != ProcessState::Ended && state != ProcessState::Deleted; }
  // left minus arrived for an ended process.
  std::optional<std::uint64_t> turnaround() const;
  bool operator==(const ProcessStatistics&) const = default;
};

// Means over the ended processes, each rounded to two decimals; none while
// no process has ended.
struct StatisticsAverages {
  std::size_t ended = 0;
  std::optional<double> turnaround, running, ready, waiting;
  bool operator==(const StatisticsAverages&) const = default;
};

// The statistics as of one moment, as `stats` prints them: the tick count,
// every process admitted so far in order of arrival, and the averages.
struct StatisticsTable {
  std::uint64_t tick = 0;
  std::vector<ProcessStatistics> processes;
  StatisticsAverages averages;
  bool operator==(const StatisticsTable&) const = default;
};

class Statistics final : public TraceObserver {
 public:
  void traced(const TraceEvent& event) override;
  // The arrivals, moves, ends, input/output operations and ticks.
  bool wants(TraceKind kind) const override;
  bool wantsReasons() const override { return false; }

  std::uint64_t tick() const { return tick_; }
  // Every process ever admitted, in order of arrival, as of now.
  std::vector<ProcessStatistics> processes() const;
  // Hands each of them, as of now, to `visit` in the same order, without
  // gathering them first.
  template <typename Visit>
  void forEachProcess(Visit&& visit) const {
    for (const Entry& entry : entries_) visit(snapshot(entry));
  }
  StatisticsAverages averages() const;
  StatisticsTable table() const { return {tick_, processes(), averages()}; }

  // The counting state as values, so that a workbench can keep it at a
  // checkpoint (and keep only what changed from one checkpoint to the next)
  // and put it back.
  struct Entry {
    ProcessStatistics stats;
    std::uint64_t since = 0;  // the tick count at which it entered its state
    bool operator==(const Entry&) const = default;
  };
  const std::vector<Entry>& entries() const { return entries_; }
  void restore(std::uint64_t tick, std::vector<Entry> entries);

 private:
  Entry* find(const TracedProcess& process);
  // The process moves to `state` now: the quanta of its old state are charged.
  void move(Entry& entry, ProcessState state);
  ProcessStatistics snapshot(const Entry& entry) const;

  std::uint64_t tick_ = 0;
  std::vector<Entry> entries_;
  std::unordered_map<std::uint64_t, std::size_t> byId_;
};

}  // namespace procsim
