// SPDX-License-Identifier: GPL-3.0-or-later
// The statistics follow the trace alone: each tick charges a live process by
// the list it is in as the tick starts, and the averages are over the ended
// processes only.

#include "trace/statistics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace procsim {
namespace {

TracedProcess proc(std::uint64_t id, std::string name) { return {id, std::move(name), 0, 0}; }

// Feeds events at a tick count, as the logic reports them.
struct Feed {
  Statistics stats;
  std::uint64_t tick = 0;

  void event(TraceKind kind, const TracedProcess& p = {}, ListId to = ListId::None) {
    TraceEvent e;
    e.kind = kind;
    e.tick = tick;
    e.process = p;
    e.to = to;
    stats.traced(e);
  }
  void nextTick() {
    ++tick;
    event(TraceKind::Tick);
  }
  ProcessStatistics of(std::uint64_t id) const {
    for (const ProcessStatistics& s : stats.processes())
      if (s.id == id) return s;
    ADD_FAILURE() << "no process " << id;
    return {};
  }
};

TEST(Statistics, EachTickChargesTheListAProcessIsInAsTheTickStarts) {
  Feed f;
  const TracedProcess a = proc(1, "A");
  f.event(TraceKind::New, a);
  f.nextTick();                  // tick 1: waiting
  f.event(TraceKind::Admit, a);  // during tick 1: charged as waiting for it
  f.nextTick();                  // tick 2: ready
  f.nextTick();                  // tick 3: ready
  f.event(TraceKind::Run, a);
  f.nextTick();  // tick 4: running
  f.event(TraceKind::Yield, a);
  f.event(TraceKind::Run, a);
  f.nextTick();  // tick 5: running

  const ProcessStatistics s = f.of(1);
  EXPECT_EQ(s.waiting, 1u);
  EXPECT_EQ(s.ready, 2u);
  EXPECT_EQ(s.running, 2u);
  EXPECT_EQ(s.dispatched, 2u);
  EXPECT_EQ(s.yields, 1u);
  EXPECT_EQ(s.state, ProcessState::Run);
  EXPECT_EQ(f.stats.tick(), 5u);
}

TEST(Statistics, AnEndedOrDeletedProcessIsChargedNoMore) {
  Feed f;
  f.event(TraceKind::New, proc(1, "A"));
  f.event(TraceKind::New, proc(2, "B"));
  f.nextTick();
  f.event(TraceKind::Delete, proc(2, "B"));
  f.event(TraceKind::Admit, proc(1, "A"));
  f.event(TraceKind::Run, proc(1, "A"));
  f.nextTick();
  f.event(TraceKind::End, proc(1, "A"));
  f.nextTick();
  f.nextTick();

  const ProcessStatistics a = f.of(1), b = f.of(2);
  EXPECT_EQ(a.state, ProcessState::Ended);
  EXPECT_EQ(a.waiting + a.ready + a.running, 2u);
  EXPECT_EQ(a.left, 2u);
  EXPECT_EQ(a.turnaround(), 2u);
  EXPECT_EQ(b.state, ProcessState::Deleted);
  EXPECT_EQ(b.waiting, 1u);
  EXPECT_EQ(b.left, 1u);
  EXPECT_EQ(b.turnaround(), std::nullopt);  // only an ended process has one
}

TEST(Statistics, CountsGoToTheProcessNamedNotToTheTaker) {
  Feed f;
  const TracedProcess a = proc(1, "A"), b = proc(2, "B");
  f.event(TraceKind::New, a);
  f.event(TraceKind::New, b);
  TraceEvent evict;
  evict.kind = TraceKind::Evict;
  evict.process = a;
  evict.by = b;
  f.stats.traced(evict);
  f.event(TraceKind::Io, a);
  EXPECT_EQ(f.of(1).evictions, 1u);
  EXPECT_EQ(f.of(1).io, 1u);
  EXPECT_EQ(f.of(2).evictions, 0u);
  EXPECT_EQ(f.of(1).state, ProcessState::Away);
}

TEST(Statistics, AChangeRenamesAndMovesTheSameProcess) {
  Feed f;
  f.event(TraceKind::New, proc(1, "A"));
  f.event(TraceKind::Admit, proc(1, "A"));
  f.nextTick();
  TraceEvent change;
  change.kind = TraceKind::Change;
  change.tick = f.tick;
  change.process = proc(1, "A2");
  change.from = ListId::Available;
  change.to = ListId::Away;
  f.stats.traced(change);
  f.nextTick();
  ASSERT_EQ(f.stats.processes().size(), 1u);
  EXPECT_EQ(f.of(1).name, "A2");
  EXPECT_EQ(f.of(1).ready, 1u);
  EXPECT_EQ(f.of(1).waiting, 1u);
}

TEST(Statistics, AveragesAreOverTheEndedProcessesRoundedToTwoDecimals) {
  Feed f;
  EXPECT_EQ(f.stats.averages().ended, 0u);
  EXPECT_EQ(f.stats.averages().turnaround, std::nullopt);

  // A, B and C end after 1, 1 and 2 ticks; D is deleted after 5 and counts for nothing.
  for (std::uint64_t id = 1; id <= 4; ++id)
    f.event(TraceKind::New, proc(id, std::string(1, char('@' + id))));
  f.nextTick();
  f.event(TraceKind::End, proc(1, "A"));
  f.event(TraceKind::End, proc(2, "B"));
  f.nextTick();
  f.event(TraceKind::End, proc(3, "C"));
  for (int i = 0; i < 3; ++i) f.nextTick();
  f.event(TraceKind::Delete, proc(4, "D"));

  const StatisticsAverages avg = f.stats.averages();
  EXPECT_EQ(avg.ended, 3u);
  EXPECT_DOUBLE_EQ(*avg.turnaround, 1.33);
  EXPECT_DOUBLE_EQ(*avg.waiting, 1.33);
  EXPECT_DOUBLE_EQ(*avg.running, 0.0);
  EXPECT_DOUBLE_EQ(*avg.ready, 0.0);
}

}  // namespace
}  // namespace procsim
