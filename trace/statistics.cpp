// SPDX-License-Identifier: GPL-3.0-or-later
#include "trace/statistics.h"

#include <cmath>

namespace procsim {

namespace {

// Any list other than run and available counts as away.
ProcessState stateOfList(ListId list) {
  if (list == ListId::Run) return ProcessState::Run;
  if (list == ListId::Available) return ProcessState::Available;
  return ProcessState::Away;
}

// Returns the counter that the present state fills, inside the very object passed in, or null once
// the process is gone and its time no longer counts. Callers must test for null.
std::uint64_t* quantaOf(ProcessStatistics& s) {
  switch (s.state) {
    case ProcessState::Run: return &s.running;
    case ProcessState::Available: return &s.ready;
    case ProcessState::Away: return &s.waiting;
    case ProcessState::Ended:
    case ProcessState::Deleted: return nullptr;
  }
  return nullptr;
}

double twoDecimals(double x) { return std::round(x * 100.0) / 100.0; }

}  // namespace

std::string_view stateName(ProcessState state) {
  switch (state) {
    case ProcessState::Run: return "run";
    case ProcessState::Available: return "available";
    case ProcessState::Away: return "away";
    case ProcessState::Ended: return "ended";
    case ProcessState::Deleted: return "deleted";
  }
  return {};
}

std::optional<std::uint64_t> ProcessStatistics::turnaround() const {
  // A deleted process has a leaving tick too, but gets no turnaround, as it did not finish.
  // Arriving at tick 3 and ending at 10 gives 7.
  if (state != ProcessState::Ended || !left) return std::nullopt;
  return *left - arrived;
}

void Statistics::restore(std::uint64_t tick, std::vector<Entry> entries) {
  tick_ = tick;
  entries_ = std::move(entries);
  // The index holds positions in entries_, so it has to be rebuilt whenever the entries are
  // replaced. If an id occurs twice, the later entry wins.
  byId_.clear();
  for (std::size_t i = 0; i < entries_.size(); ++i) byId_[entries_[i].stats.id] = i;
}

Statistics::Entry* Statistics::find(const TracedProcess& process) {
  const auto it = byId_.find(process.id);
  // The pointer leads into a vector: it must not be kept across an arrival, which can move the
  // entries.
  return it == byId_.end() ? nullptr : &entries_[it->second];
}

void Statistics::move(Entry& entry, ProcessState state) {
  // The old state is charged before it is replaced; the other way round, the time would go to the
  // new state. Away since tick 4 and admitted at 9 adds 5 to waiting. A move to the same state
  // only splits the interval.
  if (std::uint64_t* quanta = quantaOf(entry.stats)) *quanta += tick_ - entry.since;
  entry.stats.state = state;
  entry.since = tick_;
}

bool Statistics::wants(TraceKind kind) const {
  switch (kind) {
    case TraceKind::New:
    case TraceKind::Change:
    case TraceKind::Delete:
    case TraceKind::End:
    case TraceKind::Admit:
    case TraceKind::Evict:
    case TraceKind::Yield:
    case TraceKind::Run:
    case TraceKind::Io:
    // Tick moves no process, but traced takes the time from it, and open intervals are measured up
    // to that time.
    case TraceKind::Tick: return true;
    case TraceKind::Edit:
    case TraceKind::Cancel:
    case TraceKind::Priority:
    case TraceKind::Clock:
    case TraceKind::Wait:
    case TraceKind::Release:
    case TraceKind::Map: return false;
  }
  return true;
}

void Statistics::traced(const TraceEvent& e) {
  tick_ = e.tick;
  if (e.kind == TraceKind::New) {
    // Taken before the push_back, so the size is the position that the new entry will get.
    byId_[e.process.id] = entries_.size();
    Entry entry;
    entry.stats.id = e.process.id;
    entry.stats.name = e.process.name;
    entry.stats.arrived = tick_;
    entry.since = tick_;
    entries_.push_back(std::move(entry));
    return;
  }
  if (e.kind == TraceKind::Clock || e.kind == TraceKind::Tick || e.kind == TraceKind::Map) return;
  Entry* entry = find(e.process);
  // Events for unknown processes are ignored, and the figures of one that ended or was deleted
  // stay as they were.
  if (!entry || !entry->stats.live()) return;
  ProcessStatistics& s = entry->stats;
  switch (e.kind) {
    case TraceKind::Change:
      s.name = e.process.name;
      move(*entry, stateOfList(e.to));
      break;
    case TraceKind::Delete:
    case TraceKind::End:
      move(*entry, e.kind == TraceKind::End ? ProcessState::Ended : ProcessState::Deleted);
      s.left = tick_;
      break;
    case TraceKind::Admit: move(*entry, ProcessState::Available); break;
    case TraceKind::Evict:
      move(*entry, ProcessState::Away);
      ++s.evictions;
      break;
    case TraceKind::Yield:
      move(*entry, ProcessState::Available);
      ++s.yields;
      break;
    case TraceKind::Run:
      move(*entry, ProcessState::Run);
      ++s.dispatched;
      break;
    case TraceKind::Io: ++s.io; break;
    default: break;
  }
}

ProcessStatistics Statistics::snapshot(const Entry& entry) const {
  ProcessStatistics s = entry.stats;
  // Adds the interval still open to the copy only, so asking twice does not count it twice.
  if (std::uint64_t* quanta = quantaOf(s)) *quanta += tick_ - entry.since;
  return s;
}

std::vector<ProcessStatistics> Statistics::processes() const {
  std::vector<ProcessStatistics> all;
  all.reserve(entries_.size());
  for (const Entry& entry : entries_) all.push_back(snapshot(entry));
  return all;
}

StatisticsAverages Statistics::averages() const {
  StatisticsAverages a;
  double turnaround = 0, running = 0, ready = 0, waiting = 0;
  for (const Entry& entry : entries_) {
    const ProcessStatistics s = snapshot(entry);
    const auto t = s.turnaround();
    if (!t) continue;
    ++a.ended;
    turnaround += static_cast<double>(*t);
    running += static_cast<double>(s.running);
    ready += static_cast<double>(s.ready);
    waiting += static_cast<double>(s.waiting);
  }
  // Avoids dividing by zero when no process has ended yet.
  if (a.ended == 0) return a;
  const double n = static_cast<double>(a.ended);
  a.turnaround = twoDecimals(turnaround / n);
  a.running = twoDecimals(running / n);
  a.ready = twoDecimals(ready / n);
  a.waiting = twoDecimals(waiting / n);
  return a;
}

}  // namespace procsim
