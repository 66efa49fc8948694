// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The history of a session as lanes over columns, built from the trace events
// alone: a lane per process with its state in each column and marks where
// something happened to it, a lane per real device with its holder, and the
// processor's holder (or idle).
//
// Columns. With a clock (editions 2 to 4) column c is quantum c: the time after
// c ticks have run, up to the next tick. A process's state in column c is the
// list it is in when that column ends, which is the list that the next tick
// charges it by; so the cells of columns 0 to T-1 add up to the `running`,
// `ready` and `waiting` of the statistics after T ticks. The last column is the
// quantum still under way. Without a clock (edition 1) column 0 is the start and
// column n is step n, with the state after it.
//
// Sub-columns. Most of a lesson may happen between two ticks, within one
// column. So the timeline also keeps every step's changes (each lane's state,
// the processor's and each device's holder after the step), and a column is
// made of sub-columns: one from the column's first step, and one from each
// later step in it that changed a lane. At any position the timeline can so
// tell each lane's state as the lists show it then (valueAt()).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/trace.h"
#include "lab/engine/step.h"

namespace procsim::lab {

enum class LaneState : std::uint8_t {
  Absent,   // not yet arrived, or gone
  Waiting,  // the away list
  Ready,    // the available list
  Running,  // the run list
};

// What happened to a process in a column, as bits.
namespace mark {
inline constexpr std::uint16_t Arrive = 1u << 0;    // new
inline constexpr std::uint16_t Change = 1u << 1;    // change, priority
inline constexpr std::uint16_t End = 1u << 2;       // end
inline constexpr std::uint16_t Delete = 1u << 3;    // delete
inline constexpr std::uint16_t Evict = 1u << 4;     // evicted (it lost its devices)
inline constexpr std::uint16_t Io = 1u << 5;        // an input/output operation
inline constexpr std::uint16_t Takeover = 1u << 6;  // it took devices from another process
}  // namespace mark

// Where an event is kept: step n (from 1) and its index in that step's events.
struct EventRef {
  std::size_t step = 0;
  std::size_t index = 0;
  bool operator==(const EventRef&) const = default;
};

struct ProcessLane {
  std::uint64_t id = 0;     // arrival number
  std::string name;         // its latest name
  std::size_t arrival = 0;  // the step of its first event
  // One per column from column `first` on, while it is in the lists; Absent
  // and no mark before and after.
  std::size_t first = 0;
  std::vector<LaneState> states;
  std::vector<std::uint16_t> marks;
  LaneState state(std::size_t column) const {
    return column >= first && column - first < states.size() ? states[column - first]
                                                             : LaneState::Absent;
  }
  std::uint16_t marksAt(std::size_t column) const {
    return column >= first && column - first < marks.size() ? marks[column - first] : 0;
  }
  // The events that name this process, in order, for tooltips and reasons.
  std::vector<EventRef> events;
  bool operator==(const ProcessLane&) const = default;
};

struct DeviceLane {
  int device = 0;  // DeviceTable index 0 to 5
  std::vector<std::uint64_t>
      holder;                  // one per column: the holder's id at the column's end, 0 for free
  std::vector<bool> takeover;  // one per column: the device was taken from its holder in it
  bool operator==(const DeviceLane&) const = default;
};

// What a step changed in one lane: the lane's value after the step, and the
// marks the step gave it.
struct LaneChange {
  // A process lane's index (0 and up), or kProcessor, or kDevice0 - d for device d.
  static constexpr int kProcessor = -1;
  static constexpr int kDevice0 = -2;
  std::size_t step = 0;
  int lane = 0;
  std::uint64_t value = 0;  // a LaneState for a process lane, a holder's id (0: none) otherwise
  std::uint16_t marks = 0;  // process lanes; for a device, 1 when it was taken over
  bool operator==(const LaneChange&) const = default;
};

struct Timeline {
  enum class Axis { Quanta, Commands };
  Axis axis = Axis::Quanta;
  bool deviceLanes = true;  // false where the edition has no devices

  std::size_t columns = 0;
  // The first and the last step (from 1; 0 for the start) in each column.
  std::vector<std::size_t> firstStep;
  std::vector<std::size_t> lastStep;

  std::vector<ProcessLane> processes;  // in order of arrival
  std::vector<DeviceLane> devices;     // the six real devices, in device order
  // The process on the processor at each column's end, 0 when the processor is idle.
  std::vector<std::uint64_t> processor;

  // Every step's changes, in step order; those of column c are
  // [changeEnd[c - 1], changeEnd[c]) (from 0 for column 0).
  std::vector<LaneChange> changes;
  std::vector<std::size_t> changeEnd;

  // The column of position `position` (0 to the step count).
  std::size_t columnOfStep(std::size_t position) const;
  // The positions where the sub-columns of `column` begin, in order.
  std::vector<std::size_t> subColumns(std::size_t column) const;
  // A lane's value (see LaneChange) at `position`: what the lists show then.
  std::uint64_t valueAt(int lane, std::size_t position) const;
  // The value at the end of `column`.
  std::uint64_t valueAtEnd(int lane, std::size_t column) const;
  // The marks that the steps `from` to `to` (both included) gave a lane.
  std::uint16_t marksIn(int lane, std::size_t from, std::size_t to) const;
  // The lanes of processes that have arrived by `position` (a prefix of `processes`).
  std::size_t arrivedBy(std::size_t position) const;
  // Where playing goes from `position`: to the next step that changes a lane
  // (the lists, the processor, a device), so that every change is seen, those
  // between two ticks too; to the last step where none follows.
  std::size_t playStop(std::size_t position) const;
  // The lane of a process, or nullptr.
  const ProcessLane* lane(std::uint64_t id) const;
  bool operator==(const Timeline&) const = default;
};

// Builds the timeline of a run from its steps' events (and, for the columns,
// their tick counts). `hasClock` chooses the axis; `devices` whether there
// are device lanes.
Timeline buildTimeline(const std::vector<Step>& steps, bool hasClock, bool devices = true);

// The same a step at a time, so that a run that grows by a step costs one
// step's events and a copy, not all the events again.
class TimelineBuilder {
 public:
  explicit TimelineBuilder(bool hasClock, bool devices = true);
  ~TimelineBuilder();
  TimelineBuilder(const TimelineBuilder&) = delete;
  TimelineBuilder& operator=(const TimelineBuilder&) = delete;

  // Adds step steps() + 1.
  void add(const Step& step);
  std::size_t steps() const;
  // The timeline of the steps added so far.
  Timeline timeline() const;

  class State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace procsim::lab
