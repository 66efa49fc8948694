// SPDX-License-Identifier: GPL-3.0-or-later
// The dispatcher pass _reproc across the four editions.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core_test_support.h"

namespace procsim {
namespace {

using test::ioOf;
using test::kEditions;
using test::lists;
using test::makeRow;
using test::Proc;

using test::PerEdition;

// A scene whose pass is checked to write nothing and keep one running row.
struct Scene : test::Scene {
  using test::Scene::Scene;
  // The checks use EXPECT, so a failure here is reported and the test still goes on to its own
  // comparisons. The writer's lines add up over the life of the scene, so after a second pass the
  // first check covers both passes.
  void pass() {
    sim._reproc();
    EXPECT_TRUE(writer.lines.empty()) << "a pass writes no event line";
    EXPECT_LE(sim.run.count(), 1u);
  }
  // One character per real device, "1" while a running or available row holds it. The order is
  // DISK0, DISK1, TAPE0, TAPE1, PLTTR, PRINT, so DISK0 with PRINT reads "100001".
  std::string map() const { return sim.deviceMap(); }
};

TEST(Dispatcher, EmptyListsShowAllDevicesFree) {
  for (const Edition* e : kEditions) {
    SCOPED_TRACE(test::editionName(*e));
    Scene s(*e);
    s.pass();
    EXPECT_EQ(s.state(), "run[] available[] away[]");
    EXPECT_EQ(s.map(), "000000");
    EXPECT_EQ(s.sim.counters.process_run, 0);
  }
}

// Admission and the hand-over to the processor happen in the same pass: A starts in the away list,
// and one call is enough to bring it to the run list.
TEST(Dispatcher, AProcessWithoutDevicesGoesStraightToTheProcessor) {
  for (const Edition* e : kEditions) {
    SCOPED_TRACE(test::editionName(*e));
    Scene s(*e);
    s.away({"A", 5, 100});
    s.pass();
    EXPECT_EQ(s.state(), "run[A] available[] away[]");
    EXPECT_EQ(s.map(), "000000");
    // The counter goes up when a pass puts a row into the run list. Rows that a test places there
    // itself through makeRow do not count.
    EXPECT_EQ(s.sim.counters.process_run, 1);
  }
}

// The lists must come out the same in every edition; the map alone differs, and it keeps its
// initial zeros where the edition has none.
TEST(Dispatcher, OnlyEditionsWithADeviceMapWriteIt) {
  for (const Edition* e : kEditions) {
    SCOPED_TRACE(test::editionName(*e));
    Scene s(*e);
    s.away({"A", 5, 100, {"DISK0", "PRINT"}});
    s.pass();
    EXPECT_EQ(s.state(), "run[A] available[] away[]");
    EXPECT_EQ(s.map(), e->hasDeviceMap ? "100001" : "000000");
  }
}

struct MapLog : SimulationObserver {
  int changes = 0;
  void deviceMapChanged() override { ++changes; }
};

TEST(Dispatcher, TheMapIsAnnouncedOnlyWhenItChanges) {
  Scene s(kEdition4);
  MapLog log;
  s.sim.addObserver(&log);
  s.pass();
  EXPECT_EQ(log.changes, 0);  // still "000000"
  s.away({"A", 5, 100, {"TAPE1"}});
  s.pass();
  EXPECT_EQ(s.map(), "000100");
  EXPECT_EQ(log.changes, 1);
  // A now runs and still holds TAPE1, so this pass arrives at "000100" again and the count must
  // stay at 1.
  s.pass();
  EXPECT_EQ(log.changes, 1);
  // The log is declared after the scene and so is destroyed before it. Without this call the
  // simulation would be left with a pointer to a dead observer.
  s.sim.removeObserver(&log);
}

TEST(Dispatcher, ADeviceMatchesOnlyByItsExactText) {
  for (const Edition* e : kEditions) {
    SCOPED_TRACE(test::editionName(*e));
    Scene s(*e);
    s.run({"R", 200, 0, {"DISK0"}});
    // W is made without devices and its texts are overwritten afterwards, which leaves its key,
    // and so its place in the list, as it was.
    ProcessRow& w = s.away({"W", 1, 0});
    // None of the three texts names a device: one differs in case, one has a trailing blank, one
    // is empty. W therefore needs nothing and is admitted although R holds DISK0.
    w.setSubItem(sub::Device1, "disk0");
    w.setSubItem(sub::Device2, "DISK0 ");
    w.setSubItem(sub::Device3, "");
    s.pass();
    EXPECT_EQ(s.state(), "run[R] available[W] away[]");
    if (e->hasDeviceMap) { EXPECT_EQ(s.map(), "100000"); }
  }
}

// A and B both hold DISK0, and B also holds PRINT. W and V must both be refused, so a second
// holder may neither clear the first one's mark nor stop B's other device from being counted. W
// and V have equal keys and keep their order of arrival.
TEST(Dispatcher, EditionsOneAndTwoCountADeviceHeldTwiceAsBusy) {
  // A change in place can give two admitted rows the same device.
  for (const Edition* e : {&kEdition1, &kEdition2}) {
    SCOPED_TRACE(test::editionName(*e));
    Scene s(*e);
    s.run({"A", 9, 0, {"DISK0"}});
    s.available({"B", 5, 0, {"DISK0", "PRINT"}});
    s.away({"W", 1, 0, {"DISK0"}});
    s.away({"V", 1, 0, {"PRINT"}});
    s.pass();
    EXPECT_EQ(s.state(), "run[A] available[B] away[W V]");
    if (e->hasDeviceMap) { EXPECT_EQ(s.map(), "100001"); }
  }
}

TEST(Dispatcher, TheHoldersAreThoseThePassCounts) {
  // The running row, then the available rows in order, a later one winning a
  // device; waiting rows hold nothing.
  for (const Edition* e : kEditions) {
    SCOPED_TRACE(test::editionName(*e));
    Scene s(*e);
    const ProcessRow& a = s.run({"A", 9, 0, {"DISK0", "TAPE1"}});
    const ProcessRow& b = s.available({"B", 5, 0, {"DISK0", "PRINT"}});
    s.away({"W", 1, 0, {"PLTTR"}});
    // No pass runs first: the holders are worked out from the lists as they stand.
    const auto holders = s.sim.deviceHolders();
    // DISK0 is held by both rows and goes to B, the available one, since it is counted after A.
    // TAPE1 stays with A, PRINT is B's, and PLTTR has no holder because W is still waiting.
    const std::array<const ProcessRow*, DeviceTable::kRealDevices> expected{&b, nullptr, nullptr,
                                                                            &a, nullptr, &b};
    EXPECT_EQ(holders, expected);
  }
}

TEST(Dispatcher, SeesADeviceChangedInPlace) {
  // Editions 1 and 2 change a row where it stands; the next pass counts its new devices.
  for (const Edition* e : {&kEdition1, &kEdition2}) {
    SCOPED_TRACE(test::editionName(*e));
    Scene s(*e);
    ProcessRow& a = s.run({"A", 9, 0, {"DISK0"}});
    s.away({"W", 1, 0, {"DISK0"}});
    s.away({"V", 1, 0, {"PRINT"}});
    // From here on A holds PRINT and DISK0 is free. A pass that relied on the devices A had when
    // it was added would admit V and refuse W, the reverse of what is expected.
    a.setSubItem(sub::Device1, "PRINT");
    a.setSubItem(sub::File1, "");
    s.pass();
    EXPECT_EQ(s.state(), "run[A] available[W] away[V]");
    if (e->hasDeviceMap) { EXPECT_EQ(s.map(), "100001"); }
  }
}

// With memory in the key, A is "FA0064" and B is "FA0032", so B sorts first and takes PRINT. In
// edition 1 both keys are "FA" and A stays ahead because it came first. The one examined second
// finds PRINT taken within the same pass.
TEST(Dispatcher, OfTwoWaitersForOneFreeDeviceTheFirstInLineGetsIt) {
  // Editions 2 to 4 put the smaller memory first; edition 1 keys on priority
  // alone, so arrival decides.
  const PerEdition<std::string> expected{
      {"run[R] available[A] away[B]", "run[R] available[B] away[A]", "run[R] available[B] away[A]",
       "run[R] available[B] away[A]"}};
  for (const Edition* e : kEditions) {
    SCOPED_TRACE(test::editionName(*e));
    Scene s(*e);
    s.run({"R", 200, 0});
    s.away({"A", 5, 100, {"PRINT"}});
    s.away({"B", 5, 50, {"PRINT"}});
    s.pass();
    EXPECT_EQ(s.state(), expected[*e]);
    EXPECT_EQ(s.map(), e->hasDeviceMap ? "000001" : "000000");
  }
}

// A waiter's devices must all be obtainable before any is marked busy. If W claimed DISK0 and then
// failed on PLTTR, the map would show DISK0 as busy and Y, which needs just that device, would be
// refused.
TEST(Dispatcher, ABlockedWaiterTakesNoneOfItsDevices) {
  // W wants DISK0 and PLTTR; PLTTR is held by a process W does not outrank.
  for (const bool withLaterWaiter : {false, true}) {
    for (const Edition* e : kEditions) {
      SCOPED_TRACE(test::editionName(*e) + (withLaterWaiter ? " with Y" : ""));
      Scene s(*e);
      // Priority 200 keeps R in place: W cannot take PLTTR from it, and no admitted row here
      // outranks it for the processor.
      s.run({"R", 200, 0, {"PLTTR"}});
      s.away({"W", 5, 100, {"DISK0", "PLTTR"}});
      if (withLaterWaiter) s.away({"Y", 1, 100, {"DISK0"}});  // worse, behind W
      s.pass();
      if (withLaterWaiter) {
        EXPECT_EQ(s.state(), "run[R] available[Y] away[W]");
        if (e->hasDeviceMap) { EXPECT_EQ(s.map(), "100010"); }
      } else {
        EXPECT_EQ(s.state(), "run[R] available[] away[W]");
        if (e->hasDeviceMap) { EXPECT_EQ(s.map(), "000010"); }
      }
    }
  }
}

// The first three lists are the state before a single pass; the remaining members are what must
// hold after it. The processRun value counts rows the pass itself put on the processor.
struct TakeOverCase {
  const char* what;
  std::vector<Proc> run, available, away;
  PerEdition<std::string> state;
  PerEdition<std::string> map;  // "" where the edition has no map
  PerEdition<int> processRun;
  std::vector<std::pair<std::string, std::string>> ioAfter = {};  // edition 4: name, In\Out
};

TEST(Dispatcher, TakingDevicesFromOutrankedHolders) {
  // The last two cases turn on how many waiters a pass examines. Two wait at the start, B and Z. B
  // pushes A back, and A's key "FF0064" sorts before Z's "FF2328", so the second examination goes
  // to A and Z is left waiting. With an In\Out of 1, edition 4 has by then brought A to 0 and
  // blanked its devices, so A needs nothing and is admitted.
  const TakeOverCase cases[] = {
      {"a better waiter takes the running process's device",
       {{"A", 0, 100, {"DISK0"}, 3}},
       {},
       {{"B", 5, 100, {"DISK0"}}},
       {{"run[A] available[] away[B]", "run[A] available[] away[B]", "run[B] available[] away[A]",
         "run[B] available[] away[A]"}},
       {{"", "100000", "100000", "100000"}},
       {{0, 0, 1, 1}},
       {{"A", "2"}, {"B", "5"}}},
      {"editions 1 and 2 never take devices, whatever the priority",
       {{"A", 0, 100, {"DISK0"}, 3}},
       {},
       {{"B", 255, 0, {"DISK0"}}},
       {{"run[A] available[] away[B]", "run[A] available[] away[B]", "run[B] available[] away[A]",
         "run[B] available[] away[A]"}},
       {{"", "100000", "100000", "100000"}},
       {{0, 0, 1, 1}},
       {{"A", "2"}}},
      {"an equal rank does not take",
       {{"A", 5, 100, {"DISK0"}, 3}},
       {},
       {{"B", 5, 100, {"DISK0"}}},
       {{"run[A] available[] away[B]", "run[A] available[] away[B]", "run[A] available[] away[B]",
         "run[A] available[] away[B]"}},
       {{"", "100000", "100000", "100000"}},
       {{0, 0, 0, 0}},
       {{"A", "3"}}},
      {"outranking one holder but not the other moves nobody",
       {{"C", 9, 0, {"TAPE0"}, 3}},
       {{"A", 1, 0, {"DISK0"}, 3}},
       {{"B", 5, 0, {"DISK0", "TAPE0"}}},
       {{"run[C] available[A] away[B]", "run[C] available[A] away[B]",
         "run[C] available[A] away[B]", "run[C] available[A] away[B]"}},
       {{"", "101000", "101000", "101000"}},
       {{0, 0, 0, 0}},
       {{"C", "3"}, {"A", "3"}}},
      {"one holder of both devices is moved once and releases both",
       {{"A", 0, 100, {"DISK0", "TAPE0"}, 3}},
       {},
       {{"B", 5, 100, {"TAPE0", "DISK0"}}},
       {{"run[A] available[] away[B]", "run[A] available[] away[B]", "run[B] available[] away[A]",
         "run[B] available[] away[A]"}},
       {{"", "101000", "101000", "101000"}},
       {{0, 0, 1, 1}},
       {{"A", "2"}}},
      {"the holder releases a device the waiter does not want",
       {{"R", 200, 0}},
       {{"A", 1, 100, {"DISK0", "PRINT"}, 3}},
       {{"B", 5, 100, {"DISK0", "PLTTR"}}},
       {{"run[R] available[A] away[B]", "run[R] available[A] away[B]",
         "run[R] available[B] away[A]", "run[R] available[B] away[A]"}},
       {{"", "100001", "100010", "100010"}},
       {{0, 0, 0, 0}},
       {{"A", "3"}}},  // not running: no input/output operation
      {"two holders, both outranked, both go back",
       {{"A", 1, 0, {"DISK0"}, 3}},
       {{"C", 0, 0, {"PRINT"}, 3}},
       {{"B", 5, 0, {"PRINT", "DISK0"}}},
       {{"run[A] available[C] away[B]", "run[A] available[C] away[B]",
         "run[B] available[] away[A C]", "run[B] available[] away[A C]"}},
       {{"", "100001", "100001", "100001"}},
       {{0, 0, 1, 1}},
       {{"A", "2"}, {"C", "3"}}},
      {"a pushed-back process examined again finds its device taken and stays; the last waiter "
       "is not reached in this pass",
       {{"A", 0, 100, {"DISK0"}, 3}},
       {},
       {{"B", 5, 100, {"DISK0"}}, {"Z", 0, 9000}},
       {{"run[A] available[Z] away[B]", "run[A] available[Z] away[B]",
         "run[B] available[] away[A Z]", "run[B] available[] away[A Z]"}},
       {{"", "100000", "100000", "100000"}},
       {{0, 0, 1, 1}},
       {{"A", "2"}}},
      {"a pushed-back process whose last operation released its devices is admitted at once",
       {{"A", 0, 100, {"DISK0"}, 1}},
       {},
       {{"B", 5, 100, {"DISK0"}}, {"Z", 0, 9000}},
       {{"run[A] available[Z] away[B]", "run[A] available[Z] away[B]",
         "run[B] available[] away[A Z]", "run[B] available[A] away[Z]"}},
       {{"", "100000", "100000", "100000"}},
       {{0, 0, 1, 1}},
       {{"A", "0"}}},
  };
  for (const auto& c : cases) {
    for (const Edition* e : kEditions) {
      SCOPED_TRACE(test::editionName(*e) + ": " + c.what);
      Scene s(*e);
      // Each row takes its place by key, so the order in which a case lists its rows matters only
      // between equal keys.
      for (const auto& p : c.run) s.run(p);
      for (const auto& p : c.available) s.available(p);
      for (const auto& p : c.away) s.away(p);
      s.pass();
      EXPECT_EQ(s.state(), c.state[*e]);
      if (e->hasDeviceMap) { EXPECT_EQ(s.map(), c.map[*e]); }
      // In the first case editions 1 and 2 leave this at 0 although B outranks A: B is refused its
      // device, stays in the away list, and so is not compared with the running row.
      EXPECT_EQ(s.sim.counters.process_run, c.processRun[*e]);
      if (e->hasInOut) {
        for (const auto& [name, io] : c.ioAfter) EXPECT_EQ(ioOf(s.sim, name), io) << name;
      }
      // Every name is in exactly one list.
      const std::size_t total = c.run.size() + c.available.size() + c.away.size();
      EXPECT_EQ(s.sim.run.count() + s.sim.available.count() + s.sim.away.count(), total);
    }
  }
}

TEST(Dispatcher, APushedBackProcessKeepsItsRowTextsAndDevices) {
  for (const Edition* e : {&kEdition3, &kEdition4}) {
    SCOPED_TRACE(test::editionName(*e));
    Scene s(*e);
    const ProcessRow& a = s.run({"A", 0, 100, {"DISK0", "PLTTR"}, 3});
    // The texts and the caption are copied before the pass, because the pass takes A out of the
    // run list. The reference to A is not used after that; the row is fetched again from the away
    // list.
    std::vector<std::string> before = a.subItems();
    const std::string caption = a.caption();
    s.away({"B", 5, 100, {"DISK0"}});
    s.pass();
    // ASSERT stops the test here, so the first away row is not read when the lists are wrong.
    ASSERT_EQ(s.state(), "run[B] available[] away[A]");
    const ProcessRow& back = *s.sim.away.item(0);
    // A was running when it was pushed back, which costs one input/output operation: 3 becomes 2.
    // All other texts, devices and files included, must be unchanged.
    if (e->hasInOut) before[sub::InOut] = "2";
    EXPECT_EQ(back.subItems(), before);
    EXPECT_EQ(back.caption(), caption);
    // Its PLTTR is free again, and the next pass does not admit it (B holds DISK0).
    EXPECT_EQ(s.map(), "100000");
    s.pass();
    EXPECT_EQ(s.state(), "run[B] available[] away[A]");
  }
}

// B is the one waiter when the first pass starts, so A, pushed back during that pass, is not
// examined until the second, even though its devices are already released.
TEST(Dispatcher, AnInOutThatReachesZeroLetsTheProcessInAtTheNextPass) {
  Scene s(kEdition4);
  s.run({"A", 0, 100, {"DISK0"}, 1});
  s.away({"B", 5, 100, {"DISK0"}});
  s.pass();
  EXPECT_EQ(s.state(), "run[B] available[] away[A]");
  EXPECT_EQ(s.sim.away.item(0)->subItem(sub::Device1), " ");
  EXPECT_EQ(ioOf(s.sim, "A"), "0");
  s.pass();
  EXPECT_EQ(s.state(), "run[B] available[A] away[]");
  // The one busy device is B's DISK0; A came in without any.
  EXPECT_EQ(s.map(), "100000");
}

struct Step8Case {
  int runPriority, runMemory, firstPriority, firstMemory;
  PerEdition<bool> rotates;
};

// The first available row must rank strictly higher. Priority decides first, so 6/30000 beats
// 5/100, and memory breaks a tie where the key holds it: "FA0032" goes before "FA0064", while in
// edition 1 both are "FA" and the running row stays.
TEST(Dispatcher, TheFirstAvailableTakesTheProcessorWhenItOutranksTheRunningOne) {
  const Step8Case cases[] = {
      {5, 100, 5, 50, {{false, true, true, true}}},  // memory counts from edition 2 on
      {5, 100, 6, 100, {{true, true, true, true}}},
      {5, 100, 6, 30000, {{true, true, true, true}}},
      {5, 100, 5, 100, {{false, false, false, false}}},
      {5, 50, 5, 100, {{false, false, false, false}}},
      {6, 0, 5, 0, {{false, false, false, false}}},
      {-3, 0, -2, 0, {{true, true, false, false}}},  // negative priorities exist in editions 1, 2
  };
  for (const auto& c : cases) {
    for (const Edition* e : kEditions) {
      // A case with a negative priority is skipped where the lower bound is zero, so the false
      // entries of that case for editions 3 and 4 are not compared.
      if (!e->lowerBoundZero || (c.runPriority >= 0 && c.firstPriority >= 0)) {
        SCOPED_TRACE(test::editionName(*e) + " running " + std::to_string(c.runPriority) + "/" +
                     std::to_string(c.runMemory) + ", first available " +
                     std::to_string(c.firstPriority) + "/" + std::to_string(c.firstMemory));
        Scene s(*e);
        s.run({"R", c.runPriority, c.runMemory});
        s.available({"F", c.firstPriority, c.firstMemory});
        s.pass();
        if (c.rotates[*e]) {
          EXPECT_EQ(s.state(), "run[F] available[R] away[]");
          EXPECT_EQ(s.sim.counters.process_run, 1);
        } else {
          EXPECT_EQ(s.state(), "run[R] available[F] away[]");
          EXPECT_EQ(s.sim.counters.process_run, 0);
        }
      }
    }
  }
}

TEST(Dispatcher, TheMapIsTakenBeforeTheFinalRotation) {
  // Edition 4: the rotation of the outrank test brings R's count to 0 and
  // releases its devices; this pass still shows them busy, the next one free.
  const PerEdition<std::string> secondMap{{"", "100000", "100000", "000000"}};
  // Edition 1 is left out: it has no map, and R and F have equal priority, so its pass would not
  // rotate them.
  for (const Edition* e : {&kEdition2, &kEdition3, &kEdition4}) {
    SCOPED_TRACE(test::editionName(*e));
    Scene s(*e);
    s.run({"R", 5, 100, {"DISK0"}, 1});
    s.available({"F", 5, 50});
    s.pass();
    EXPECT_EQ(s.state(), "run[F] available[R] away[]");
    EXPECT_EQ(s.map(), "100000");
    EXPECT_EQ(s.sim.available.item(0)->subItem(sub::Device1), e->hasInOut ? " " : "DISK0");
    s.pass();
    EXPECT_EQ(s.map(), secondMap[*e]);
  }
}

// One reference names a row that stays where it is and the other a row that gets admitted. Both
// must be empty afterwards, so code that needs a row after a pass has to look it up again.
TEST(Dispatcher, APassForgetsTheRowReferences) {
  for (const Edition* e : kEditions) {
    SCOPED_TRACE(test::editionName(*e));
    Scene s(*e);
    ProcessRow& r = s.run({"R", 200, 0});
    ProcessRow& w = s.away({"W", 1, 0, {"PRINT"}});
    s.sim.selectedRow = RowRef(&r);
    s.sim.editedRow = RowRef(&w);
    s.pass();
    EXPECT_FALSE(s.sim.selectedRow);
    EXPECT_FALSE(s.sim.editedRow);
  }
}

// A takes DISK0 and TAPE0, so B is refused. C takes TAPE1 and PRINT, so D is refused, as its equal
// rank does not let it take PRINT. E needs nothing, and F takes the remaining PLTTR and DISK1,
// which fills the map.
TEST(Dispatcher, ASteadyStateStaysPutPassAfterPass) {
  for (const Edition* e : kEditions) {
    SCOPED_TRACE(test::editionName(*e));
    Scene s(*e);
    s.away({"A", 9, 10, {"DISK0", "TAPE0"}});
    s.away({"B", 8, 10, {"DISK0"}});
    s.away({"C", 7, 10, {"TAPE1", "PRINT"}});
    s.away({"D", 7, 10, {"PRINT"}});
    s.away({"E", 3, 10});
    s.away({"F", 2, 10, {"PLTTR", "DISK1"}});
    s.pass();
    const std::string first = s.state();
    EXPECT_EQ(first, "run[A] available[C E F] away[B D]");
    if (e->hasDeviceMap) { EXPECT_EQ(s.map(), "111111"); }
    const int runs = s.sim.counters.process_run;
    s.pass();
    EXPECT_EQ(s.state(), first);
    // Equal lists alone would not show that A was taken off the processor and put back; the
    // unchanged counter does.
    EXPECT_EQ(s.sim.counters.process_run, runs);
  }
}

}  // namespace
}  // namespace procsim
