#include "lab/engine/timeline.h"

#include <algorithm>
#include <array>
#include <unordered_map>

#include "core/device_table.h"

namespace procsim::lab {

namespace {

LaneState stateOfList(std::string_view list) {
  if (list == "run") return LaneState::Running;
  if (list == "available") return LaneState::Ready;
  if (list == "away") return LaneState::Waiting;
  return LaneState::Absent;
}

// Follows the events in order, keeping each process's list and devices, and
// writes the state of every column once the column is over.
class Builder {
 public:
  explicit Builder(Timeline& t) : t_(t) {
    for (int d = 0; d < DeviceTable::kRealDevices; ++d) t_.devices.push_back(DeviceLane{d, {}, {}});
  }

  // Ends every column before `column`.
  void advanceTo(std::size_t column) {
    while (done_ < column) closeColumn();
  }

  void event(const TraceEvent& e, EventRef ref, std::size_t column) {
    advanceTo(column);
    if (e.process.id != 0 && e.kind != TraceKind::Tick && e.kind != TraceKind::Clock &&
        e.kind != TraceKind::Map) {
      Live& p = live(e.process);
      t_.processes[p.lane].events.push_back(ref);
      apply(e, p);
    } else if (e.kind == TraceKind::Map) {
      // The map is the truth about which devices are busy after a pass.
      for (int d = 0; d < DeviceTable::kRealDevices; ++d)
        if (static_cast<std::size_t>(d) < e.mapTo.size() && e.mapTo[static_cast<std::size_t>(d)] == '0')
          holder_[static_cast<std::size_t>(d)] = 0;
    }
    if (e.kind == TraceKind::Evict && e.by.id != 0) {
      Live& taker = live(e.by);
      t_.processes[taker.lane].events.push_back(ref);
      markOf(taker) |= mark::Takeover;
    }
  }

  void finish(std::size_t columns) {
    advanceTo(columns);
    t_.columns = columns;
  }

 private:
  struct Live {
    std::size_t lane = 0;
    LaneState state = LaneState::Absent;
    unsigned devices = 0;
  };

  Live& live(const TracedProcess& process) {
    auto [it, fresh] = byId_.try_emplace(process.id);
    if (fresh) {
      it->second.lane = t_.processes.size();
      ProcessLane lane;
      lane.id = process.id;
      lane.states.assign(done_, LaneState::Absent);
      lane.marks.assign(done_, 0);
      t_.processes.push_back(std::move(lane));
      pendingMarks_.push_back(0);
    }
    if (!process.name.empty()) t_.processes[it->second.lane].name = process.name;
    return it->second;
  }

  std::uint16_t& markOf(const Live& p) { return pendingMarks_[p.lane]; }

  void releaseAll(Live& p, unsigned devices) {
    const std::uint64_t id = t_.processes[p.lane].id;
    for (std::size_t d = 0; d < holder_.size(); ++d)
      if (((devices >> d) & 1u) && holder_[d] == id) holder_[d] = 0;
    p.devices &= ~devices;
  }

  void leaveProcessor(const Live& p) {
    if (processor_ == t_.processes[p.lane].id) processor_ = 0;
  }

  void apply(const TraceEvent& e, Live& p) {
    const std::uint64_t id = e.process.id;
    switch (e.kind) {
      case TraceKind::New:
        p.state = LaneState::Waiting;
        markOf(p) |= mark::Arrive;
        break;
      case TraceKind::Change:
        markOf(p) |= mark::Change;
        if (const LaneState to = stateOfList(e.to); to != LaneState::Absent) {
          if (to == LaneState::Waiting) {
            releaseAll(p, ~0u);
            leaveProcessor(p);
          }
          p.state = to;
        }
        break;
      case TraceKind::Priority:
        markOf(p) |= mark::Change;
        break;
      case TraceKind::Delete:
      case TraceKind::End:
        markOf(p) |= e.kind == TraceKind::End ? mark::End : mark::Delete;
        releaseAll(p, ~0u);
        leaveProcessor(p);
        p.state = LaneState::Absent;
        break;
      case TraceKind::Admit:
        p.state = LaneState::Ready;
        p.devices = e.devices;
        for (std::size_t d = 0; d < holder_.size(); ++d) {
          if (!((e.devices >> d) & 1u)) continue;
          holder_[d] = id;
          if ((e.took >> d) & 1u) takeover_[d] = true;
        }
        if (e.took != 0) markOf(p) |= mark::Takeover;
        break;
      case TraceKind::Evict:
        markOf(p) |= mark::Evict;
        releaseAll(p, ~0u);
        leaveProcessor(p);
        p.state = LaneState::Waiting;
        for (std::size_t d = 0; d < takeover_.size(); ++d)
          if ((e.wanted >> d) & 1u) takeover_[d] = true;
        break;
      case TraceKind::Io:
        markOf(p) |= mark::Io;
        break;
      case TraceKind::Release:
        releaseAll(p, e.devices);
        break;
      case TraceKind::Yield:
        leaveProcessor(p);
        p.state = LaneState::Ready;
        break;
      case TraceKind::Run:
        p.state = LaneState::Running;
        processor_ = id;
        break;
      case TraceKind::Edit:
      case TraceKind::Cancel:
      case TraceKind::Wait:
      case TraceKind::Clock:
      case TraceKind::Tick:
      case TraceKind::Map:
        break;
    }
  }

  void closeColumn() {
    for (const auto& [id, p] : byId_) {
      ProcessLane& lane = t_.processes[p.lane];
      lane.states.push_back(p.state);
      lane.marks.push_back(pendingMarks_[p.lane]);
      pendingMarks_[p.lane] = 0;
    }
    for (std::size_t d = 0; d < holder_.size(); ++d) {
      t_.devices[d].holder.push_back(holder_[d]);
      t_.devices[d].takeover.push_back(takeover_[d]);
      takeover_[d] = false;
    }
    t_.processor.push_back(processor_);
    ++done_;
  }

  Timeline& t_;
  std::unordered_map<std::uint64_t, Live> byId_;
  std::vector<std::uint16_t> pendingMarks_;  // per lane: the marks of the open column
  std::array<std::uint64_t, DeviceTable::kRealDevices> holder_{};
  std::array<bool, DeviceTable::kRealDevices> takeover_{};
  std::uint64_t processor_ = 0;
  std::size_t done_ = 0;    // columns closed so far
};

}  // namespace

Timeline buildTimeline(const std::vector<Step>& steps, bool hasClock) {
  Timeline t;
  t.axis = hasClock ? Timeline::Axis::Quanta : Timeline::Axis::Commands;
  // Ticks only grow from step to step; the largest count stands for the last
  // anyway, so that no column lies beyond the end whatever the steps hold.
  std::uint64_t lastTick = 0;
  for (const Step& step : steps) lastTick = std::max(lastTick, step.ticksAfter);
  const std::size_t columns = hasClock ? static_cast<std::size_t>(lastTick) + 1 : steps.size() + 1;
  t.firstStep.assign(columns, 0);
  t.lastStep.assign(columns, 0);
  std::vector<bool> seen(columns, false);
  seen[0] = true;  // the start belongs to column 0

  Builder builder(t);
  for (std::size_t n = 1; n <= steps.size(); ++n) {
    const Step& step = steps[n - 1];
    const std::size_t stepColumn = hasClock ? static_cast<std::size_t>(step.ticksAfter) : n;
    for (std::size_t i = 0; i < step.events.size(); ++i) {
      const TraceEvent& e = step.events[i];
      const std::size_t column = hasClock ? std::min(static_cast<std::size_t>(e.tick), stepColumn) : n;
      builder.event(e, EventRef{n, i}, column);
    }
    builder.advanceTo(stepColumn);
    if (!seen[stepColumn]) {
      seen[stepColumn] = true;
      t.firstStep[stepColumn] = n;
    }
    t.lastStep[stepColumn] = n;
  }
  builder.finish(columns);
  return t;
}

std::size_t Timeline::columnOfStep(std::size_t position) const {
  if (columns == 0) return 0;
  // lastStep grows with the column: the first column whose last step is at or
  // after the position holds it.
  const auto it = std::lower_bound(lastStep.begin(), lastStep.end(), position);
  if (it == lastStep.end()) return columns - 1;
  return static_cast<std::size_t>(it - lastStep.begin());
}

const ProcessLane* Timeline::lane(std::uint64_t id) const {
  for (const ProcessLane& lane : processes)
    if (lane.id == id) return &lane;
  return nullptr;
}

}  // namespace procsim::lab
