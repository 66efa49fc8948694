// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/engine/timeline.h"

#include <algorithm>
#include <array>

#include "core/device_table.h"

namespace procsim::lab {

namespace {

LaneState stateOfList(ListId list) {
  switch (list) {
    case ListId::Run: return LaneState::Running;
    case ListId::Available: return LaneState::Ready;
    case ListId::Away: return LaneState::Waiting;
    case ListId::None: return LaneState::Absent;
  }
  return LaneState::Absent;
}

}  // namespace

// Follows the events in order, keeping each process's list and devices, and
// writes the state of every column once the column is over.
class TimelineBuilder::State {
 public:
  explicit State(bool hasClock) : hasClock_(hasClock) {
    t_.axis = hasClock ? Timeline::Axis::Quanta : Timeline::Axis::Commands;
    for (int d = 0; d < DeviceTable::kRealDevices; ++d) t_.devices.push_back(DeviceLane{d, {}, {}});
    t_.firstStep.push_back(0);  // the start belongs to column 0
    t_.lastStep.push_back(0);
  }

  void add(const Step& step) {
    const std::size_t n = ++steps_;
    const std::size_t stepColumn = hasClock_ ? static_cast<std::size_t>(step.ticksAfter) : n;
    for (std::size_t i = 0; i < step.events.size(); ++i) {
      const TraceEvent& e = step.events[i];
      const std::size_t column =
          hasClock_ ? std::min(static_cast<std::size_t>(e.tick), stepColumn) : n;
      event(e, EventRef{n, i}, column);
    }
    advanceTo(stepColumn);
    // A column's steps, kept growing with the column so that columnOfStep()
    // can search them; ticks only grow, but steps that said otherwise would
    // still stay within the columns.
    while (t_.lastStep.size() <= stepColumn) {
      t_.firstStep.push_back(n);
      t_.lastStep.push_back(t_.lastStep.back());
    }
    t_.lastStep[stepColumn] = n;
  }

  std::size_t steps() const { return steps_; }

  // The timeline as it stands: the open column closed, every lane as long as the columns.
  Timeline finished() && {
    finish(t_.lastStep.size());
    return std::move(t_);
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
        if (static_cast<std::size_t>(d) < e.mapTo.size() &&
            e.mapTo[static_cast<std::size_t>(d)] == '0')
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
    for (ProcessLane& lane : t_.processes) {
      lane.states.resize(columns, LaneState::Absent);
      lane.marks.resize(columns, 0);
    }
  }

 private:
  struct Live {
    std::size_t lane = 0;
    LaneState state = LaneState::Absent;
    unsigned devices = 0;
  };

  // The lane of a process, made at its first event. Arrival numbers count up
  // from 1, so a table by number finds it at once.
  Live& live(const TracedProcess& process) {
    const std::uint64_t id = process.id;
    if (id >= laneOf_.size()) laneOf_.resize(static_cast<std::size_t>(id) + 1, kNoLane);
    std::size_t& lane = laneOf_[static_cast<std::size_t>(id)];
    if (lane == kNoLane) {
      lane = t_.processes.size();
      ProcessLane made;
      made.id = id;
      made.states.assign(done_, LaneState::Absent);
      made.marks.assign(done_, 0);
      t_.processes.push_back(std::move(made));
      lives_.push_back(Live{lane, LaneState::Absent, 0});
      pendingMarks_.push_back(0);
      active_.push_back(lane);
    }
    std::string& name = t_.processes[lane].name;
    if (!process.name.empty() && name != process.name) name = process.name;
    return lives_[lane];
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
      case TraceKind::Priority: markOf(p) |= mark::Change; break;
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
      case TraceKind::Io: markOf(p) |= mark::Io; break;
      case TraceKind::Release: releaseAll(p, e.devices); break;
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
      case TraceKind::Map: break;
    }
  }

  // Writes the open column of every lane still in the lists (a lane that has
  // left gets its last column, then stays absent: finish() fills it in).
  void closeColumn() {
    std::erase_if(active_, [&](std::size_t lane) {
      ProcessLane& l = t_.processes[lane];
      l.states.push_back(lives_[lane].state);
      l.marks.push_back(pendingMarks_[lane]);
      pendingMarks_[lane] = 0;
      return lives_[lane].state == LaneState::Absent;
    });
    for (std::size_t d = 0; d < holder_.size(); ++d) {
      t_.devices[d].holder.push_back(holder_[d]);
      t_.devices[d].takeover.push_back(takeover_[d]);
      takeover_[d] = false;
    }
    t_.processor.push_back(processor_);
    ++done_;
  }

  static constexpr std::size_t kNoLane = static_cast<std::size_t>(-1);

  bool hasClock_;
  std::size_t steps_ = 0;
  Timeline t_;
  std::vector<std::size_t> laneOf_;          // by arrival number
  std::vector<Live> lives_;                  // per lane
  std::vector<std::size_t> active_;          // the lanes of processes in the lists, in lane order
  std::vector<std::uint16_t> pendingMarks_;  // per lane: the marks of the open column
  std::array<std::uint64_t, DeviceTable::kRealDevices> holder_{};
  std::array<bool, DeviceTable::kRealDevices> takeover_{};
  std::uint64_t processor_ = 0;
  std::size_t done_ = 0;  // columns closed so far
};

TimelineBuilder::TimelineBuilder(bool hasClock) : state_(std::make_unique<State>(hasClock)) {}
TimelineBuilder::~TimelineBuilder() = default;
void TimelineBuilder::add(const Step& step) { state_->add(step); }
std::size_t TimelineBuilder::steps() const { return state_->steps(); }
Timeline TimelineBuilder::timeline() const { return State(*state_).finished(); }

Timeline buildTimeline(const std::vector<Step>& steps, bool hasClock) {
  TimelineBuilder::State state(hasClock);
  for (const Step& step : steps) state.add(step);
  return std::move(state).finished();
}

std::size_t Timeline::columnOfStep(std::size_t position) const {
  if (columns == 0) return 0;
  // lastStep grows with the column: the first column whose last step is at or
  // after the position holds it.
  const auto it = std::lower_bound(lastStep.begin(), lastStep.end(), position);
  if (it == lastStep.end()) return columns - 1;
  return static_cast<std::size_t>(it - lastStep.begin());
}

std::size_t Timeline::playStop(std::size_t position) const {
  if (columns == 0) return position + 1;
  const std::size_t column = columnOfStep(position);
  if (column < lastStep.size() && lastStep[column] > position) return lastStep[column];
  if (column + 1 < lastStep.size()) return lastStep[column + 1];
  return position + 1;
}

const ProcessLane* Timeline::lane(std::uint64_t id) const {
  for (const ProcessLane& lane : processes)
    if (lane.id == id) return &lane;
  return nullptr;
}

}  // namespace procsim::lab
