// SPDX-License-Identifier: GPL-3.0-or-later
// The timeline from trace events: states per column, marks, device holders
// and the processor, on both axes.

#include "lab/engine/timeline.h"

#include <gtest/gtest.h>

#include "tests/lab/sample_runs.h"

namespace procsim::lab {
namespace {

using namespace test;

TEST(Timeline, QuantaColumnsHoldEachProcessesListAtTheColumnsEnd) {
  const Timeline t = buildTimeline(takeoverRun(), true);
  EXPECT_EQ(t.axis, Timeline::Axis::Quanta);
  ASSERT_EQ(t.columns, 4u);
  ASSERT_EQ(t.processes.size(), 3u);
  EXPECT_EQ(t.processes[0].name, "A");
  EXPECT_EQ(t.processes[0].states, (std::vector<LaneState>{X, W, W, X}));
  EXPECT_EQ(t.processes[1].states, (std::vector<LaneState>{W, W, W, W}));
  EXPECT_EQ(t.processes[2].states, (std::vector<LaneState>{O, X, O, O}));  // ended in quantum 2
  EXPECT_EQ(t.processor, (std::vector<std::uint64_t>{1, 3, 0, 1}));
  EXPECT_EQ(t.devices.size(), 6u);
  EXPECT_EQ(t.devices[0].holder, (std::vector<std::uint64_t>{1, 3, 0, 1}));
  EXPECT_EQ(t.devices[0].takeover, (std::vector<bool>{false, true, false, false}));
  EXPECT_EQ(t.devices[1].holder, (std::vector<std::uint64_t>{0, 0, 0, 0}));
}

TEST(Timeline, MarksStandInTheColumnOfTheirEvent) {
  const Timeline t = buildTimeline(takeoverRun(), true);
  EXPECT_EQ(t.processes[0].marks, (std::vector<std::uint16_t>{mark::Arrive, mark::Evict, 0, 0}));
  EXPECT_EQ(t.processes[2].marks,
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

TEST(Timeline, PlayStopsAtTheEndOfEachQuantum) {
  const Timeline t = buildTimeline(takeoverRun(), true);
  // lastStep {3, 5, 7, 8}: from inside a column to its end, from its end to the next one's.
  const std::size_t expected[] = {3, 3, 3, 5, 5, 7, 7, 8, 9};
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
  EXPECT_EQ(t.processes[0].states, (std::vector<LaneState>{O, O, X, X, X, X}));
  EXPECT_EQ(t.processes[1].states, (std::vector<LaneState>{O, O, O, R, R, O}));
  EXPECT_EQ(t.processes[1].marks,
            (std::vector<std::uint16_t>{0, 0, 0, mark::Arrive, mark::Change, mark::Delete}));
  EXPECT_EQ(t.processes[1].name, "B2");
  for (std::size_t p = 0; p <= 5; ++p) EXPECT_EQ(t.columnOfStep(p), p);
}

TEST(Timeline, StepsWhoseTicksGoBackStayWithinTheColumns) {
  std::vector<Step> steps = takeoverRun();
  steps.push_back(step(1, {event(TraceKind::Tick, 1)}));
  const Timeline t = buildTimeline(steps, true);
  EXPECT_EQ(t.columns, 4u);
  for (const ProcessLane& lane : t.processes) EXPECT_EQ(lane.states.size(), t.columns);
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

TEST(Timeline, AnEmptyRunHasOneColumn) {
  const Timeline clock = buildTimeline({}, true);
  EXPECT_EQ(clock.columns, 1u);
  EXPECT_EQ(clock.processor, std::vector<std::uint64_t>{0});
  EXPECT_EQ(clock.columnOfStep(0), 0u);
  EXPECT_EQ(buildTimeline({}, false).columns, 1u);
}

}  // namespace
}  // namespace procsim::lab
