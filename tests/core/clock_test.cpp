// SPDX-License-Identifier: GPL-3.0-or-later
// The rotation _rerun, the quantum tick, "RunOs"/"StopOs" and "EndProc".

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/event_tags.h"
#include "core/number_text.h"
#include "core_test_support.h"

namespace procsim {
namespace {

using test::ioOf;
using test::kEditions;
using test::lists;
using test::makeRow;
using test::Proc;

// Builds small process lists by hand, sends the simulation commands and compares the three lists,
// the counters, the device map and the event lines with what each edition must give. A rotation
// (_rerun) moves the processor among rows already admitted, while a pass (_reproc) brings in rows
// from the away list. A tick and the end of a process build on these two, and the editions differ
// in which they run and in what order. The closing test issues commands at random and checks
// general rules in place of fixed results.
const std::array<const Edition*, 3> kClockEditions{&kEdition2, &kEdition3, &kEdition4};

using test::PerEdition;
using test::Scene;

// ---- Rotation -------------------------------------------------------------------

TEST(Rerun, WithBothListsEmptyDoesNothingAndCountsNothing) {
  for (const Edition* e : kEditions) {
    Scene s(*e);
    // W could run at once, but a rotation looks only at the run and available lists, so it stays
    // away until a pass admits it.
    s.away({"W", 1, 1});
    s.sim._rerun();
    EXPECT_EQ(s.state(), "run[] available[] away[W]");
    EXPECT_EQ(s.sim.counters.process_run, 0);
  }
}

TEST(Rerun, GivesTheProcessorToTheFirstAvailable) {
  for (const Edition* e : kEditions) {
    SCOPED_TRACE(test::editionName(*e));
    Scene s(*e);
    s.available({"A", 9, 10});
    s.available({"B", 5, 10});
    s.sim._rerun();
    EXPECT_EQ(s.state(), "run[A] available[B] away[]");
    EXPECT_EQ(s.sim.counters.process_run, 1);
  }
}

// R, S and T share one key and L ranks lower. S, first in line, takes the processor, and R goes
// behind T, the last of its equals, but ahead of L. That placing is what makes equal processes
// take turns.
TEST(Rerun, KeepsTheRunRowAndSendsTheRunningOneBehindItsEquals) {
  for (const Edition* e : kEditions) {
    SCOPED_TRACE(test::editionName(*e));
    Scene s(*e);
    ProcessRow& runRow = s.run({"R", 5, 100, {"PRINT"}, 3});
    s.available({"S", 5, 100});
    s.available({"T", 5, 100});
    s.available({"L", 1, 100});
    // Taken before the rotation, to show that a reference follows the row object and not the
    // process: afterwards the same object holds S.
    RowRef ref(&runRow);
    s.sim._rerun();
    EXPECT_EQ(s.state(), "run[S] available[T R L] away[]");
    EXPECT_EQ(s.sim.run.item(0), &runRow) << "the run row is overwritten in place";
    EXPECT_TRUE(ref.refersTo(&runRow));
    EXPECT_EQ(s.sim.counters.process_run, 1);
    // The copy that went back carries everything, In\Out one lower where the
    // rotation does an operation.
    const ProcessRow* back = test::find(s.sim, "R");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->subItem(sub::Device1), "PRINT");
    EXPECT_EQ(back->subItemCount(), static_cast<std::size_t>(e->subItemCount));
    if (e->hasInOut) { EXPECT_EQ(back->subItem(sub::InOut), "2"); }
    // Editions with ten sub-items but no In\Out handling still have the column, and it has to stay
    // empty.
    if (e->subItemCount == 10 && !e->hasInOut) { EXPECT_EQ(back->subItem(sub::InOut), ""); }
  }
}

// The count goes up per rotation and not per change of process: R keeps the processor both times,
// alone and then ahead of L, and the count still reaches 2.
TEST(Rerun, ARunningProcessThatOutranksEveryoneGetsTheProcessorBackAndCounts) {
  for (const Edition* e : kEditions) {
    SCOPED_TRACE(test::editionName(*e));
    Scene s(*e);
    s.run({"R", 9, 10});
    s.sim._rerun();
    EXPECT_EQ(s.state(), "run[R] available[] away[]");
    s.available({"L", 1, 10});
    s.sim._rerun();
    EXPECT_EQ(s.state(), "run[R] available[L] away[]");
    EXPECT_EQ(s.sim.counters.process_run, 2);
  }
}

TEST(Rerun, TheRunCountStopsAtItsLargestValue) {
  // A signed 32-bit count that wrapped would turn negative in the closing summary.
  Scene s(kEdition2);
  s.available({"A", 5, 10});
  // One below the limit, so the first rotation still counts and the second, which gives A the
  // processor again, has to leave the value alone.
  s.sim.counters.process_run = std::numeric_limits<std::int32_t>::max() - 1;
  s.sim._rerun();
  EXPECT_EQ(s.sim.counters.process_run, std::numeric_limits<std::int32_t>::max());
  s.sim._rerun();
  EXPECT_EQ(s.sim.counters.process_run, std::numeric_limits<std::int32_t>::max());
  // The count of ended processes has the same limit. A is still running here, so the click does
  // end a process, as the empty lists below show.
  s.sim.counters.process_end = std::numeric_limits<std::int32_t>::max();
  s.sim.Label11Click();
  EXPECT_EQ(s.sim.counters.process_end, std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(s.state(), "run[] available[] away[]");
}

// ---- Tick -------------------------------------------------------------------------

TEST(Timer1Timer, TheTwoOrdersOfATick) {
  // R runs; W, of the same key, waits for nothing. Edition 2 admits W first, so
  // the rotation hands the processor to W; editions 3 and 4 rotate first, so R
  // gets it back and W is admitted behind it. Edition 1 has no clock.
  const PerEdition<std::string> expected{
      {"run[R] available[] away[W]", "run[W] available[R] away[]", "run[R] available[W] away[]",
       "run[R] available[W] away[]"}};
  const PerEdition<int> runs{{0, 1, 1, 1}};
  for (const Edition* e : kEditions) {
    SCOPED_TRACE(test::editionName(*e));
    Scene s(*e);
    ProcessRow& r = s.run({"R", 5, 100});
    s.away({"W", 5, 100});
    // The clock starts stopped, so a tick test has to switch it on first. In edition 1 this click
    // has no effect, and the tick below changes nothing.
    s.sim.Label9Click();
    s.sim.selectedRow = RowRef(&r);
    s.sim.editedRow = RowRef(&r);
    s.sim.Timer1Timer();
    EXPECT_EQ(s.state(), expected[*e]);
    EXPECT_EQ(s.sim.counters.process_run, runs[*e]);
    // Both references named R, which is still in a list after the tick, so they are dropped by the
    // tick itself and not because their row has gone.
    if (e->hasClock) {
      EXPECT_FALSE(s.sim.selectedRow);
      EXPECT_FALSE(s.sim.editedRow);
    }
    EXPECT_TRUE(s.writer.lines.empty());
  }
}

TEST(Timer1Timer, OneProcessAloneGetsEveryQuantumAndUsesUpItsOperations) {
  for (const Edition* e : kClockEditions) {
    SCOPED_TRACE(test::editionName(*e));
    Scene s(*e);
    s.away({"A", 5, 100, {"DISK0", "PRINT"}, 3});
    // The pass hands A the processor and counts one run but uses no operation: In\Out is still 3
    // when the clock starts. Hence 1 + tick below.
    s.sim._reproc();
    ASSERT_EQ(s.state(), "run[A] available[] away[]");
    // One digit per device, in the order of the devices array in the random test: DISK0 is the
    // first digit and PRINT the last.
    ASSERT_EQ(s.sim.deviceMap(), "100001");
    s.sim.Label9Click();
    for (int tick = 1; tick <= 5; ++tick) {
      SCOPED_TRACE("tick " + std::to_string(tick));
      s.sim.Timer1Timer();
      EXPECT_EQ(s.state(), "run[A] available[] away[]");
      EXPECT_EQ(s.sim.counters.process_run, 1 + tick);
      if (e->hasInOut) {
        // The tick that reaches 0 releases the devices, and its own pass shows them free.
        EXPECT_EQ(ioOf(s.sim, "A"), std::to_string(std::max(3 - tick, 0)));
        EXPECT_EQ(s.sim.deviceMap(), tick < 3 ? "100001" : "000000");
        EXPECT_EQ(s.sim.run.item(0)->subItem(sub::Device1), tick < 3 ? "DISK0" : " ");
      } else {
        // With no In\Out to use up, nothing makes A give its devices back while it runs.
        EXPECT_EQ(s.sim.deviceMap(), "100001");
      }
    }
  }
}

TEST(Timer1Timer, EqualProcessesTakeTurnsQuantumByQuantum) {
  for (const Edition* e : kClockEditions) {
    SCOPED_TRACE(test::editionName(*e));
    Scene s(*e);
    s.away({"A", 5, 100});
    s.away({"B", 5, 100});
    s.sim._reproc();
    ASSERT_EQ(s.state(), "run[A] available[B] away[]");
    s.sim.Label9Click();
    // With two equals, each tick swaps them: A goes behind B, then B behind A, and so on.
    const char* const expected[] = {"run[B] available[A] away[]", "run[A] available[B] away[]",
                                    "run[B] available[A] away[]"};
    for (const char* want : expected) {
      s.sim.Timer1Timer();
      EXPECT_EQ(s.state(), want);
    }
    s.away({"C", 5, 100});
    // After three ticks B is running. The pass puts C behind A without disturbing B, and it adds
    // no run to the count.
    s.sim._reproc();  // C joins the line behind A
    ASSERT_EQ(s.state(), "run[B] available[A C] away[]");
    const char* const roundRobin[] = {"run[A] available[C B] away[]",
                                      "run[C] available[B A] away[]",
                                      "run[B] available[A C] away[]"};
    for (const char* want : roundRobin) {
      s.sim.Timer1Timer();
      EXPECT_EQ(s.state(), want);
    }
    // One run from the first pass and one for each of the six ticks; the pass that admitted C gave
    // nobody the processor.
    EXPECT_EQ(s.sim.counters.process_run, 1 + 6);
  }
}

// Both orders also count two runs. Edition 2's pass lets W displace R and the rotation then gives
// W the processor again; in editions 3 and 4 the rotation returns it to R before the pass lets W
// take it.
TEST(Timer1Timer, ABetterProcessAdmittedByTheTickTakesTheProcessor) {
  // Both orders end with the better process on the processor.
  for (const Edition* e : kClockEditions) {
    SCOPED_TRACE(test::editionName(*e));
    Scene s(*e);
    s.run({"R", 5, 100});
    s.away({"W", 9, 100});
    s.sim.Label9Click();
    s.sim.Timer1Timer();
    EXPECT_EQ(s.state(), "run[W] available[R] away[]");
    EXPECT_EQ(s.sim.counters.process_run, 2);
  }
}

// ---- "RunOs"/"StopOs" -------------------------------------------------------------

struct RunStateLog : SimulationObserver {
  int changes = 0;
  void runStateChanged() override { ++changes; }
};

TEST(Label9Click, TogglesTheClockOnly) {
  for (const Edition* e : kEditions) {
    SCOPED_TRACE(test::editionName(*e));
    Scene s(*e);
    s.run({"R", 5, 100});
    // W outranks R, so a pass hidden in the click would show at once as a change of the lists.
    s.away({"W", 9, 100});
    RunStateLog log;
    s.sim.addObserver(&log);
    EXPECT_FALSE(s.sim.clockRunning());

    s.sim.Label9Click();
    EXPECT_EQ(s.sim.clockRunning(), e->hasClock);
    s.sim.Label9Click();
    EXPECT_FALSE(s.sim.clockRunning());

    // No row, counter or event line changes.
    EXPECT_EQ(s.state(), "run[R] available[] away[W]");
    EXPECT_EQ(s.sim.counters.process_run, 0);
    EXPECT_TRUE(s.writer.lines.empty());
    // One notification for starting and one for stopping; in an edition without a clock, none.
    EXPECT_EQ(log.changes, e->hasClock ? 2 : 0);
    // The log is declared after the scene and so is destroyed before it; it has to be taken off
    // while it still exists.
    s.sim.removeObserver(&log);
  }
}

// ---- "EndProc" --------------------------------------------------------------------

TEST(Label11Click, WritesTheEventLineForTheRunningRow) {
  for (const Edition* e : kEditions) {
    SCOPED_TRACE(test::editionName(*e));
    Scene s(*e);
    // The caption is copied out first, because the click deletes the row it belongs to.
    const std::string caption = s.run({"R", 5, 100}).caption();
    s.sim.Label11Click();
    ASSERT_EQ(s.writer.lines.size(), 1u);
    EXPECT_EQ(s.writer.lines[0], (test::EventLine{"EndProc:\\\\        ", "R", caption}));
    // Eight characters for "EndProc:", two backslashes and eight spaces: the padding is part of
    // the tag.
    EXPECT_EQ(s.writer.lines[0].tag.size(), 18u);
    EXPECT_EQ(s.state(), "run[] available[] away[]");
    EXPECT_EQ(s.sim.counters.process_end, 1);
    EXPECT_EQ(s.sim.counters.process_run, 0);
  }
}

TEST(Label11Click, WithOneAvailableProcess) {
  // Editions 3 and 4: the pass gives P the processor and the second rotation
  // gives it back; editions 1 and 2 rotate once.
  const PerEdition<int> runs{{1, 1, 2, 2}};
  for (const Edition* e : kEditions) {
    SCOPED_TRACE(test::editionName(*e));
    Scene s(*e);
    s.run({"R", 5, 100, {"DISK0"}, 4});
    s.available({"P", 3, 100, {"PRINT"}, 4});
    s.sim.Label11Click();
    EXPECT_EQ(s.state(), "run[P] available[] away[]");
    EXPECT_EQ(s.sim.counters.process_run, runs[*e]);
    EXPECT_EQ(s.sim.counters.process_end, 1);
    // Where a pass comes first, P has two runs but uses one operation: the pass hands over the
    // processor without one, and the rotation takes In\Out from 4 to 3.
    if (e->hasInOut) { EXPECT_EQ(ioOf(s.sim, "P"), "3"); }
    EXPECT_EQ(s.writer.lines.size(), 1u);
  }
}

TEST(Label11Click, AWaiterForTheEndedProcessesDevice) {
  // Editions 1 and 2 run no pass: W stays away until the next one.
  for (const Edition* e : kEditions) {
    SCOPED_TRACE(test::editionName(*e));
    Scene s(*e);
    s.run({"R", 5, 100, {"DISK0"}, 4});
    s.away({"W", 1, 100, {"DISK0"}, 4});
    // R already holds DISK0, so this pass has to leave W away. It also brings the device map up to
    // date and counts no run, since R keeps the processor.
    s.sim._reproc();
    ASSERT_EQ(s.state(), "run[R] available[] away[W]");
    s.sim.Label11Click();
    if (e->endProc == EndProcForm::ForgetThenRotation) {
      EXPECT_EQ(s.state(), "run[] available[] away[W]");
      EXPECT_EQ(s.sim.counters.process_run, 0);
      // The map is worked out by a pass, so it still shows DISK0 busy although R, its holder, is
      // gone. The _reproc below frees the device and admits W in one go.
      if (e->hasDeviceMap) { EXPECT_EQ(s.sim.deviceMap(), "100000"); }  // not refreshed
      s.sim._reproc();
      EXPECT_EQ(s.state(), "run[W] available[] away[]");
      EXPECT_EQ(s.sim.counters.process_run, 1);
    } else {
      EXPECT_EQ(s.state(), "run[W] available[] away[]");
      // The pass gives W the processor and the rotation gives it back, which makes two runs. DISK0
      // is busy again in the map, this time held by W.
      EXPECT_EQ(s.sim.counters.process_run, 2);
      EXPECT_EQ(s.sim.deviceMap(), "100000");
      if (e->hasInOut) { EXPECT_EQ(ioOf(s.sim, "W"), "3"); }
    }
    EXPECT_EQ(s.sim.counters.process_end, 1);
  }
}

// The edited row is the ended one and must be forgotten in every edition. The selected row is N,
// which takes the processor, or O, which the command does not touch in editions 1 and 2.
TEST(Label11Click, RowReferences) {
  // Editions 1 and 2 forget only the references that name the ended row or the
  // row that takes the processor; editions 3 and 4 run a pass, which forgets both.
  for (const Edition* e : kEditions) {
    SCOPED_TRACE(test::editionName(*e));
    for (const bool selectNext : {false, true}) {
      Scene s(*e);
      ProcessRow& r = s.run({"R", 5, 100});
      ProcessRow& next = s.available({"N", 4, 100});
      ProcessRow& other = s.away({"O", 1, 100, {"PRINT"}});
      s.available({"M", 3, 100});
      s.sim.editedRow = RowRef(&r);  // the change of the running process is under way
      s.sim.selectedRow = RowRef(selectNext ? &next : &other);
      s.sim.Label11Click();
      EXPECT_EQ(s.state(), e->endProc == EndProcForm::ForgetThenRotation
                               ? "run[N] available[M] away[O]"
                               : "run[N] available[M O] away[]");
      EXPECT_FALSE(s.sim.editedRow);
      if (selectNext || e->endProc == EndProcForm::PassThenRotation)
        EXPECT_FALSE(s.sim.selectedRow);
      else
        EXPECT_TRUE(s.sim.selectedRow.refersTo(&other));
    }
  }
}

// The command stops before its rotation as well: A is waiting, yet it does not get the processor,
// and both references keep their rows.
TEST(Label11Click, WithAnEmptyRunListDoesNothing) {
  for (const Edition* e : kEditions) {
    SCOPED_TRACE(test::editionName(*e));
    Scene s(*e);
    ProcessRow& a = s.available({"A", 5, 100});  // not reachable after a pass, but telling
    ProcessRow& w = s.away({"W", 1, 100});
    s.sim.selectedRow = RowRef(&w);
    s.sim.editedRow = RowRef(&a);
    s.sim.Label11Click();
    EXPECT_EQ(s.state(), "run[] available[A] away[W]");
    EXPECT_TRUE(s.writer.lines.empty());
    EXPECT_EQ(s.sim.counters.process_end, 0);
    EXPECT_EQ(s.sim.counters.process_run, 0);
    EXPECT_TRUE(s.sim.selectedRow.refersTo(&w));
    EXPECT_TRUE(s.sim.editedRow.refersTo(&a));
  }
}

// The event line is written before anything is changed, so an exception from the writer passes
// through the handler and leaves lists and counters as they were. Moving the write behind the
// deletion would break this.
TEST(Label11Click, ARefusedWriteLeavesTheHandlerAtThatPoint) {
  for (const Edition* e : kEditions) {
    SCOPED_TRACE(test::editionName(*e));
    Simulation sim(*e);
    test::ThrowingWriter writer;
    sim.setEventLineWriter(&writer);
    makeRow(sim, sim.run, {"R", 5, 100, {"DISK0"}, 2});
    makeRow(sim, sim.available, {"P", 3, 100});
    makeRow(sim, sim.away, {"W", 1, 100});
    EXPECT_THROW(sim.Label11Click(), std::runtime_error);
    EXPECT_EQ(writer.calls, 1);
    // Not deleted, no pass, no rotation, not counted.
    EXPECT_EQ(lists(sim), "run[R] available[P] away[W]");
    EXPECT_EQ(sim.counters.process_end, 0);
    EXPECT_EQ(sim.counters.process_run, 0);
    if (e->hasInOut) { EXPECT_EQ(ioOf(sim, "R"), "2"); }
  }
}

TEST(Label11Click, WorksWithoutAWriter) {
  Simulation sim(kEdition4);
  makeRow(sim, sim.run, {"R", 5, 100});
  sim.Label11Click();
  EXPECT_EQ(lists(sim), "run[] available[] away[]");
  EXPECT_EQ(sim.counters.process_end, 1);
}

// ---- Invariants over random runs ----------------------------------------------------

bool outranks(const Edition& e, const ProcessRow& running, const ProcessRow& other) {
  const int pr = StrToInt(running.subItem(sub::Priority));
  const int po = StrToInt(other.subItem(sub::Priority));
  if (e.runOutrank == RunOutrank::PriorityOnly) return po > pr;
  return po > pr || (po == pr &&
                     StrToInt(other.subItem(sub::Memory)) < StrToInt(running.subItem(sub::Memory)));
}

// Random admissions, ticks, ends and deletions in every edition, with the
// properties that must hold after every command.
TEST(Simulation, InvariantsHoldOverRandomRuns) {
  const char* const devices[] = {"DISK0", "DISK1", "TAPE0", "TAPE1", "PLTTR", "PRINT"};
  for (const Edition* e : kEditions) {
    for (unsigned seed = 1; seed <= 8; ++seed) {
      SCOPED_TRACE(test::editionName(*e) + " seed " + std::to_string(seed));
      // Seeded with a fixed number, so a failing seed and step from the trace can be run again
      // with the same choices.
      std::mt19937 rng(seed);
      // Gives 0 to n - 1, so n must be at least 1; the callers that pass a row count check for an
      // empty list first.
      const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
      Scene s(*e);
      // Views that know the lists only through their notifications.
      std::array<test::Mirror, 3> mirrors;
      s.sim.away.addObserver(&mirrors[0]);
      s.sim.available.addObserver(&mirrors[1]);
      s.sim.run.addObserver(&mirrors[2]);
      int next = 0;
      // The test's own tally, kept apart from the simulation: alive is the number of rows that
      // must exist over the three lists, ends the number of processes ended by command.
      int alive = 0;
      int ends = 0;
      if (e->hasClock) s.sim.Label9Click();
      for (int step = 0; step < 300; ++step) {
        // A reference to any row, to show it never dangles.
        const std::array<RowList*, 3> all{&s.sim.away, &s.sim.available, &s.sim.run};
        RowList* somewhere = all[static_cast<std::size_t>(pick(3))];
        if (!somewhere->empty())
          s.sim.selectedRow = RowRef(somewhere->item(
              static_cast<std::size_t>(pick(static_cast<int>(somewhere->count())))));

        // Out of ten, four values admit a process, three tick, one ends the running process and
        // two delete a row.
        const int op = pick(10);
        if (op < 4) {
          // Only four priorities and three memory sizes, so that equal keys, where the order is
          // most delicate, come up often.
          Proc p{"P" + std::to_string(next++), pick(4) * 50, pick(3) * 1000};
          const int wanted = pick(4);
          // A set, so that a process does not ask for the same device twice; the loop draws until
          // there are as many as wanted.
          std::set<int> chosen;
          while (static_cast<int>(chosen.size()) < wanted) chosen.insert(pick(6));
          for (int d : chosen) p.devices.emplace_back(devices[d]);
          // Operations are given only with devices, which the In\Out rule checked below needs from
          // the start.
          p.io = p.devices.empty() ? 0 : 1 + pick(4);
          makeRow(s.sim, s.sim.away, p);
          ++alive;
          s.sim._reproc();
        } else if (op < 7) {
          s.sim.Timer1Timer();
        } else if (op < 8) {
          // Asked before the click, because afterwards the run list may already hold the next
          // process. With nobody running, the click must neither end nor count anything.
          if (!s.sim.run.empty()) {
            ++ends;
            --alive;
          }
          s.sim.Label11Click();
        } else if (alive > 0) {
          RowList* list = all[static_cast<std::size_t>(pick(3))];
          if (!list->empty()) {
            list->remove(
                *list->item(static_cast<std::size_t>(pick(static_cast<int>(list->count())))));
            --alive;
            // A deletion may empty the run list or free a device, and removing a row from its list
            // gives nobody the processor. The pass fills the gap before the rules are checked.
            s.sim._reproc();
          }
        }

        SCOPED_TRACE("step " + std::to_string(step) + " " + s.state());
        ASSERT_LE(s.sim.run.count(), 1u);
        ASSERT_EQ(
            static_cast<int>(s.sim.away.count() + s.sim.available.count() + s.sim.run.count()),
            alive);
        ASSERT_EQ(s.sim.counters.process_end, ends);
        ASSERT_EQ(static_cast<int>(s.writer.lines.size()), ends);
        // The selection may be forgotten at any step, but while it is set, its row must be found
        // in one of the lists.
        if (s.sim.selectedRow) { ASSERT_TRUE(s.sim.placeOf(s.sim.selectedRow.get()).has_value()); }
        for (const auto& m : mirrors) ASSERT_EQ(m.failures, 0);
        ASSERT_EQ(mirrors[0].rows.size(), s.sim.away.count());
        ASSERT_EQ(mirrors[1].rows.size(), s.sim.available.count());
        ASSERT_EQ(mirrors[2].rows.size(), s.sim.run.count());

        // Shared by the three lists, so a process left behind in one while copied to another is
        // caught too.
        std::set<std::string> seen;
        for (const RowList* list : all) {
          for (std::size_t i = 0; i < list->count(); ++i) {
            ASSERT_TRUE(seen.insert(list->item(i)->subItem(sub::Name)).second) << "a process twice";
            // Each list is ordered by caption, and equal captions are allowed next to each other.
            if (i > 0) { ASSERT_LE(list->item(i - 1)->caption(), list->item(i)->caption()); }
            const ProcessRow& row = *list->item(i);
            if (e->hasInOut) {
              bool any = false;
              for (int k = 0; k < 3; ++k) any = any || row.subItem(sub::device(k)) != " ";
              // A process has operations left exactly as long as it has a device: reaching 0 and
              // giving the devices back must happen together.
              ASSERT_EQ(StrToInt(row.subItem(sub::InOut)) > 0, any) << row.subItem(sub::Name);
            }
          }
        }
        // The processor is never idle while someone is available, and no
        // available process outranks the running one.
        if (!s.sim.available.empty()) {
          ASSERT_FALSE(s.sim.run.empty());
          for (std::size_t i = 0; i < s.sim.available.count(); ++i)
            ASSERT_FALSE(outranks(*e, *s.sim.run.item(0), *s.sim.available.item(i)));
        }
        // Each device is held by one process at most, and the map shows every held one busy.
        std::array<int, 6> holders{};
        // The away list is left out, since its rows only ask for devices, and several of them may
        // name the same one.
        for (const RowList* list : {&s.sim.run, &s.sim.available})
          for (std::size_t i = 0; i < list->count(); ++i)
            for (int k = 0; k < 3; ++k) {
              const int d = DeviceTable::realDeviceOf(list->item(i)->subItem(sub::device(k)));
              // A negative number stands for a sub-item that names no real device, such as the
              // single space of a free slot.
              if (d >= 0) ++holders[static_cast<std::size_t>(d)];
            }
        for (std::size_t d = 0; d < holders.size(); ++d) {
          ASSERT_LE(holders[d], 1) << devices[d];
          // Checked in one direction only: the map may show a device busy that nobody holds, as
          // after "EndProc" in editions that run no pass.
          if (e->hasDeviceMap && holders[d] > 0) {
            ASSERT_EQ(s.sim.deviceMap()[d], '1') << devices[d];
          }
        }
      }
      // The mirrors are destroyed before the scene, so the lists must let go of them first.
      s.sim.away.removeObserver(&mirrors[0]);
      s.sim.available.removeObserver(&mirrors[1]);
      s.sim.run.removeObserver(&mirrors[2]);
    }
  }
}

}  // namespace
}  // namespace procsim
