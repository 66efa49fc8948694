// SPDX-License-Identifier: GPL-3.0-or-later
// The timeline from trace events: states per column, marks, device holders
// and the processor, on both axes.

#include "lab/engine/timeline.h"

#include <gtest/gtest.h>

#include "tests/lab/sample_runs.h"

namespace procsim::lab {
namespace {

using namespace test;

// A lane's states and marks in every column.
std::vector<LaneState> statesOf(const ProcessLane& lane, std::size_t columns) {
  std::vector<LaneState> out;
  for (std::size_t c = 0; c < columns; ++c) out.push_back(lane.state(c));
  return out;
}
std::vector<std::uint16_t> marksOf(const ProcessLane& lane, std::size_t columns) {
  std::vector<std::uint16_t> out;
  for (std::size_t c = 0; c < columns; ++c) out.push_back(lane.marksAt(c));
  return out;
}

TEST(Timeline, QuantaColumnsHoldEachProcessesListAtTheColumnsEnd) {
  const Timeline t = buildTimeline(takeoverRun(), true);
  EXPECT_EQ(t.axis, Timeline::Axis::Quanta);
  ASSERT_EQ(t.columns, 4u);
  ASSERT_EQ(t.processes.size(), 3u);
  EXPECT_EQ(t.processes[0].name, "A");
  EXPECT_EQ(statesOf(t.processes[0], t.columns), (std::vector<LaneState>{X, W, W, X}));
  EXPECT_EQ(statesOf(t.processes[1], t.columns), (std::vector<LaneState>{W, W, W, W}));
  EXPECT_EQ(statesOf(t.processes[2], t.columns),
            (std::vector<LaneState>{O, X, O, O}));  // ended in quantum 2
  EXPECT_EQ(t.processor, (std::vector<std::uint64_t>{1, 3, 0, 1}));
  EXPECT_EQ(t.devices.size(), 6u);
  EXPECT_EQ(t.devices[0].holder, (std::vector<std::uint64_t>{1, 3, 0, 1}));
  EXPECT_EQ(t.devices[0].takeover, (std::vector<bool>{false, true, false, false}));
  EXPECT_EQ(t.devices[1].holder, (std::vector<std::uint64_t>{0, 0, 0, 0}));
}

TEST(Timeline, MarksStandInTheColumnOfTheirEvent) {
  const Timeline t = buildTimeline(takeoverRun(), true);
  EXPECT_EQ(marksOf(t.processes[0], t.columns),
            (std::vector<std::uint16_t>{mark::Arrive, mark::Evict, 0, 0}));
  EXPECT_EQ(marksOf(t.processes[2], t.columns),
            (std::vector<std::uint16_t>{0, mark::Arrive | mark::Takeover, mark::End, 0}));
  // Every event that names a process is kept for its tooltips, the taker's too.
  EXPECT_EQ(t.processes[1].events.size(), 2u);
  EXPECT_EQ(t.processes[2].events.size(), 5u);
  EXPECT_EQ(t.processes[2].events[1].step, 5u);
  EXPECT_EQ(t.processes[2].events[1].index, 1u);  // the evict
}

TEST(Timeline, StepsMapToColumnsAndBack) {
  const Timeline t = buildTimeline(takeoverRun(), true);
  EXPECT_EQ(t.firstStep, (std::vector<std::size_t>{0, 4, 6, 8}));
  EXPECT_EQ(t.lastStep, (std::vector<std::size_t>{3, 5, 7, 8}));
  const std::size_t expected[] = {0, 0, 0, 0, 1, 1, 2, 2, 3};
  for (std::size_t p = 0; p <= 8; ++p) EXPECT_EQ(t.columnOfStep(p), expected[p]) << p;
}

TEST(Timeline, PlayStopsAtEveryStepThatChangesALane) {
  const Timeline t = buildTimeline(takeoverRun(), true);
  // Steps 1 (the clock) and 6 (a tick with nobody to rotate) change no lane.
  const std::size_t expected[] = {2, 2, 3, 4, 5, 7, 7, 8, 9};
  for (std::size_t p = 0; p <= 8; ++p) EXPECT_EQ(t.playStop(p), expected[p]) << p;
  EXPECT_EQ(Timeline().playStop(4), 5u);  // no columns: a step at a time
}

TEST(Timeline, WithoutAClockEachStepIsAColumn) {
  const TracedProcess A = proc(1, "A"), B = proc(2, "B");
  TraceEvent changed =
      moved(TraceKind::Change, 0, proc(2, "B2"), ListId::Available, ListId::Available);
  changed.was = "B";
  const std::vector<Step> steps{
      step(0, {}),
      step(0, {moved(TraceKind::New, 0, A, ListId::None, ListId::Away),
               moved(TraceKind::Admit, 0, A, ListId::Away, ListId::Available),
               moved(TraceKind::Run, 0, A, ListId::Available, ListId::Run)}),
      step(0, {moved(TraceKind::New, 0, B, ListId::None, ListId::Away),
               moved(TraceKind::Admit, 0, B, ListId::Away, ListId::Available)}),
      step(0, {changed}),
      step(0, {moved(TraceKind::Delete, 0, proc(2, "B2"), ListId::Available, ListId::None)}),
  };
  const Timeline t = buildTimeline(steps, false);
  EXPECT_EQ(t.axis, Timeline::Axis::Commands);
  ASSERT_EQ(t.columns, 6u);
  EXPECT_EQ(statesOf(t.processes[0], t.columns), (std::vector<LaneState>{O, O, X, X, X, X}));
  EXPECT_EQ(statesOf(t.processes[1], t.columns), (std::vector<LaneState>{O, O, O, R, R, O}));
  EXPECT_EQ(marksOf(t.processes[1], t.columns),
            (std::vector<std::uint16_t>{0, 0, 0, mark::Arrive, mark::Change, mark::Delete}));
  EXPECT_EQ(t.processes[1].name, "B2");
  for (std::size_t p = 0; p <= 5; ++p) EXPECT_EQ(t.columnOfStep(p), p);
}

TEST(Timeline, StepsWhoseTicksGoBackStayWithinTheColumns) {
  std::vector<Step> steps = takeoverRun();
  steps.push_back(step(1, {event(TraceKind::Tick, 1)}));
  const Timeline t = buildTimeline(steps, true);
  EXPECT_EQ(t.columns, 4u);
  for (const ProcessLane& lane : t.processes) EXPECT_LE(lane.first + lane.states.size(), t.columns);
}

TEST(Timeline, BuiltAStepAtATimeItIsTheSameAtEveryStep) {
  const std::vector<Step> steps = takeoverRun();
  for (bool clock : {true, false}) {
    TimelineBuilder builder(clock);
    EXPECT_EQ(builder.timeline(), buildTimeline({}, clock));
    for (std::size_t n = 1; n <= steps.size(); ++n) {
      builder.add(steps[n - 1]);
      EXPECT_EQ(builder.steps(), n);
      EXPECT_EQ(builder.timeline(),
                buildTimeline(std::vector<Step>(steps.begin(), steps.begin() + n), clock))
          << "after step " << n;
    }
  }
}

// Column 1 of the takeover run holds two steps: the tick (A runs on) and C's
// arrival, which takes DISK0 and the processor from A. Each has its sub-column,
// and at each position the lanes read as the lists stood then.
TEST(Timeline, SubColumnsTellTheChangesBetweenTicks) {
  const Timeline t = buildTimeline(takeoverRun(), true);
  EXPECT_EQ(t.subColumns(0), (std::vector<std::size_t>{0, 2, 3}));
  EXPECT_EQ(t.subColumns(1), (std::vector<std::size_t>{4, 5}));
  EXPECT_EQ(t.subColumns(3), (std::vector<std::size_t>{8}));
  const auto A = 0, C = 2;
  const auto disk0 = LaneChange::kDevice0;
  const auto value = [](LaneState s) { return static_cast<std::uint64_t>(s); };
  struct Expected {
    std::size_t position;
    LaneState a, c;
    std::uint64_t processor, disk;
  } table[] = {
      {0, O, O, 0, 0}, {1, O, O, 0, 0}, {2, X, O, 1, 1}, {3, X, O, 1, 1}, {4, X, O, 1, 1},
      {5, W, X, 3, 3}, {6, W, X, 3, 3}, {7, W, O, 0, 0}, {8, X, O, 1, 1},
  };
  for (const Expected& e : table) {
    EXPECT_EQ(t.valueAt(A, e.position), value(e.a)) << e.position;
    EXPECT_EQ(t.valueAt(C, e.position), value(e.c)) << e.position;
    EXPECT_EQ(t.valueAt(LaneChange::kProcessor, e.position), e.processor) << e.position;
    EXPECT_EQ(t.valueAt(disk0, e.position), e.disk) << e.position;
  }
  // A column's end is its last step's state; lanes arrive with their first event.
  for (std::size_t c = 0; c < t.columns; ++c)
    for (int lane : {A, C, LaneChange::kProcessor, disk0})
      EXPECT_EQ(t.valueAtEnd(lane, c), t.valueAt(lane, t.lastStep[c])) << c;
  EXPECT_EQ(t.arrivedBy(1), 0u);
  EXPECT_EQ(t.arrivedBy(4), 2u);
  EXPECT_EQ(t.arrivedBy(5), 3u);
}

// The marks of a stretch of steps are those of its steps alone: C's arrival
// at step 5 is not seen before it, and a whole column's are the column's marks.
TEST(Timeline, MarksInAStretchAreThoseOfItsSteps) {
  const Timeline t = buildTimeline(takeoverRun(), true);
  const auto A = 0, C = 2;
  EXPECT_EQ(t.marksIn(C, 0, 4), 0u);
  EXPECT_TRUE(t.marksIn(C, 5, 5) & mark::Arrive);
  EXPECT_TRUE(t.marksIn(C, 5, 5) & mark::Takeover);
  EXPECT_TRUE(t.marksIn(A, 5, 5) & mark::Evict);
  EXPECT_EQ(t.marksIn(A, 6, 6), 0u);
  for (std::size_t c = 0; c < t.columns; ++c)
    for (int lane : {A, C})
      EXPECT_EQ(t.marksIn(lane, t.firstStep[c], t.lastStep[c]),
                t.processes[static_cast<std::size_t>(lane)].marksAt(c))
          << "lane " << lane << " column " << c;
}

TEST(Timeline, WithoutDevicesThereAreNoDeviceLanes) {
  const Timeline t = buildTimeline(takeoverRun(), true, false);
  EXPECT_FALSE(t.deviceLanes);
  EXPECT_TRUE(t.devices.empty());
  EXPECT_EQ(t.processes.size(), 3u);
}

TEST(Timeline, AnEmptyRunHasOneColumn) {
  const Timeline clock = buildTimeline({}, true);
  EXPECT_EQ(clock.columns, 1u);
  EXPECT_EQ(clock.processor, std::vector<std::uint64_t>{0});
  EXPECT_EQ(clock.columnOfStep(0), 0u);
  EXPECT_EQ(buildTimeline({}, false).columns, 1u);
}

}  // namespace
}  // namespace procsim::lab
