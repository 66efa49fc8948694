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
  State(bool hasClock, bool devices) : hasClock_(hasClock) {
    t_.axis = hasClock ? Timeline::Axis::Quanta : Timeline::Axis::Commands;
    t_.deviceLanes = devices;
    if (devices)
      for (int d = 0; d < DeviceTable::kRealDevices; ++d)
        t_.devices.push_back(DeviceLane{d, {}, {}});
    t_.firstStep.push_back(0);  // the start belongs to column 0
    t_.lastStep.push_back(0);
  }

  void add(const Step& step) {
    const std::size_t n = ++steps_;
    const std::size_t stepColumn = hasClock_ ? static_cast<std::size_t>(step.ticksAfter) : n;
    const std::uint64_t processorBefore = processor_;
    const auto holdersBefore = holder_;
    for (std::size_t i = 0; i < step.events.size(); ++i) {
      const TraceEvent& e = step.events[i];
      const std::size_t column =
          hasClock_ ? std::min(static_cast<std::size_t>(e.tick), stepColumn) : n;
      event(e, EventRef{n, i}, column);
    }
    advanceTo(stepColumn);
    // What the step changed, for the sub-columns.
    for (std::size_t lane : touched_) {
      t_.changes.push_back(LaneChange{n, static_cast<int>(lane),
                                      static_cast<std::uint64_t>(lives_[lane].state),
                                      stepMarks_[lane]});
      stepMarks_[lane] = 0;
      isTouched_[lane] = false;
    }
    touched_.clear();
    if (processor_ != processorBefore)
      t_.changes.push_back(LaneChange{n, LaneChange::kProcessor, processor_, 0});
    for (std::size_t d = 0; d < t_.devices.size(); ++d)
      if (holder_[d] != holdersBefore[d] || stepTakeover_[d])
        t_.changes.push_back(LaneChange{n, LaneChange::kDevice0 - static_cast<int>(d), holder_[d],
                                        static_cast<std::uint16_t>(stepTakeover_[d] ? 1 : 0)});
    stepTakeover_ = {};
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
      made.arrival = steps_;
      made.first = done_;
      t_.processes.push_back(std::move(made));
      lives_.push_back(Live{lane, LaneState::Absent, 0});
      pendingMarks_.push_back(0);
      stepMarks_.push_back(0);
      isTouched_.push_back(false);
      active_.push_back(lane);
    }
    if (!isTouched_[lane]) {
      isTouched_[lane] = true;
      touched_.push_back(lane);
    }
    std::string& name = t_.processes[lane].name;
    if (!process.name.empty() && name != process.name) name = process.name;
    return lives_[lane];
  }

  // The marks of the open column and of the step, as one.
  struct Marks {
    State& s;
    std::size_t lane;
    Marks& operator|=(std::uint16_t m) {
      s.pendingMarks_[lane] |= m;
      s.stepMarks_[lane] |= m;
      return *this;
    }
  };
  Marks markOf(const Live& p) { return Marks{*this, p.lane}; }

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
          if ((e.took >> d) & 1u) takeover_[d] = stepTakeover_[d] = true;
        }
        if (e.took != 0) markOf(p) |= mark::Takeover;
        break;
      case TraceKind::Evict:
        markOf(p) |= mark::Evict;
        releaseAll(p, ~0u);
        leaveProcessor(p);
        p.state = LaneState::Waiting;
        for (std::size_t d = 0; d < takeover_.size(); ++d)
          if ((e.wanted >> d) & 1u) takeover_[d] = stepTakeover_[d] = true;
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
    for (std::size_t d = 0; d < t_.devices.size(); ++d) {
      t_.devices[d].holder.push_back(holder_[d]);
      t_.devices[d].takeover.push_back(takeover_[d]);
    }
    takeover_ = {};
    t_.processor.push_back(processor_);
    t_.changeEnd.push_back(t_.changes.size());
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
  std::vector<std::uint16_t> stepMarks_;     // per lane: the marks of the step being added
  std::vector<bool> isTouched_;              // per lane: named by the step being added
  std::vector<std::size_t> touched_;         // those lanes, in order of their first event
  std::array<bool, DeviceTable::kRealDevices> stepTakeover_{};
  std::array<std::uint64_t, DeviceTable::kRealDevices> holder_{};
  std::array<bool, DeviceTable::kRealDevices> takeover_{};
  std::uint64_t processor_ = 0;
  std::size_t done_ = 0;  // columns closed so far
};

TimelineBuilder::TimelineBuilder(bool hasClock, bool devices)
    : state_(std::make_unique<State>(hasClock, devices)) {}
TimelineBuilder::~TimelineBuilder() = default;
void TimelineBuilder::add(const Step& step) { state_->add(step); }
std::size_t TimelineBuilder::steps() const { return state_->steps(); }
Timeline TimelineBuilder::timeline() const { return State(*state_).finished(); }

Timeline buildTimeline(const std::vector<Step>& steps, bool hasClock, bool devices) {
  TimelineBuilder::State state(hasClock, devices);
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

std::vector<std::size_t> Timeline::subColumns(std::size_t column) const {
  std::vector<std::size_t> out;
  if (column >= columns) return out;
  out.push_back(firstStep[column]);
  if (column >= changeEnd.size()) return out;
  const std::size_t begin = column == 0 ? 0 : changeEnd[column - 1];
  for (std::size_t i = begin; i < changeEnd[column]; ++i)
    if (changes[i].step > out.back()) out.push_back(changes[i].step);
  return out;
}

std::uint64_t Timeline::valueAtEnd(int lane, std::size_t column) const {
  if (column >= columns) return 0;
  if (lane >= 0)
    return static_cast<std::uint64_t>(processes[static_cast<std::size_t>(lane)].state(column));
  if (lane == LaneChange::kProcessor) return processor[column];
  const auto d = static_cast<std::size_t>(LaneChange::kDevice0 - lane);
  return d < devices.size() ? devices[d].holder[column] : 0;
}

std::uint64_t Timeline::valueAt(int lane, std::size_t position) const {
  if (columns == 0) return 0;
  const std::size_t column = columnOfStep(position);
  std::uint64_t value = column == 0 ? 0 : valueAtEnd(lane, column - 1);
  if (column >= changeEnd.size()) return valueAtEnd(lane, column);
  const std::size_t begin = column == 0 ? 0 : changeEnd[column - 1];
  for (std::size_t i = begin; i < changeEnd[column] && changes[i].step <= position; ++i)
    if (changes[i].lane == lane) value = changes[i].value;
  return value;
}

std::uint16_t Timeline::marksIn(int lane, std::size_t from, std::size_t to) const {
  const auto first =
      std::lower_bound(changes.begin(), changes.end(), from,
                       [](const LaneChange& c, std::size_t p) { return c.step < p; });
  std::uint16_t marks = 0;
  for (auto it = first; it != changes.end() && it->step <= to; ++it)
    if (it->lane == lane) marks |= it->marks;
  return marks;
}

std::size_t Timeline::arrivedBy(std::size_t position) const {
  return static_cast<std::size_t>(
      std::upper_bound(processes.begin(), processes.end(), position,
                       [](std::size_t p, const ProcessLane& l) { return p < l.arrival; }) -
      processes.begin());
}

std::size_t Timeline::playStop(std::size_t position) const {
  const auto next = std::upper_bound(changes.begin(), changes.end(), position,
                                     [](std::size_t p, const LaneChange& c) { return p < c.step; });
  if (next != changes.end()) return next->step;
  const std::size_t last = lastStep.empty() ? 0 : lastStep.back();
  return std::max(last, position + 1);
}

const ProcessLane* Timeline::lane(std::uint64_t id) const {
  for (const ProcessLane& lane : processes)
    if (lane.id == id) return &lane;
  return nullptr;
}

}  // namespace procsim::lab
