// SPDX-License-Identifier: GPL-3.0-or-later
// What the reasons tell a student in the runs where a plausible sentence
// would be false or leave out what the lists show: each case asserts the
// facts that the sentence must name (the processes, the numbers, the rule's
// words) and the claims it must not make.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/trace/reason_run.h"

namespace procsim::test {
namespace {

constexpr TraceKind kRun = TraceKind::Run, kYield = TraceKind::Yield;

// Three rows: R runs, Y and X wait for the processor in that order of arrival
// and X (priority 6) ahead of Y (priority 5); "Down" gives X Y's key, and
// "EndProc" hands the processor on.
const char* const kReSortedAhead =
    "name R\npriority 9\nok\nname Y\npriority 5\nok\nname X\npriority 6\nok\n"
    "select available 0\npopup\ndown\nendproc\n";

TEST(ReasonScenarios, ARowReSortedAheadOfItsEqualIsNotSaidToHaveComeFirst) {
  for (int edition = 1; edition <= 4; ++edition) {
    ReasonRun r(edition);
    r.run(kReSortedAhead);
    const std::string runs = r.reasons(kRun, "X").at(0);
    EXPECT_TRUE(says(runs, {"ahead of Y", "X already stood ahead of Y", "re-sort"},
                     {"came to the available list"}))
        << "edition " << edition;
  }
}

TEST(ReasonScenarios, EqualKeysInOrderOfComingSayWhoCameFirst) {
  for (int edition = 1; edition <= 4; ++edition) {
    ReasonRun r(edition);
    r.run("name R\npriority 9\nok\nname Y\npriority 5\nok\nname X\npriority 5\nok\nendproc\n");
    EXPECT_TRUE(says(r.reasons(kRun, "Y").at(0),
                     {"ahead of X", "Y came to the available list before X"}, {"stood ahead"}))
        << "edition " << edition;
  }
}

TEST(ReasonScenarios, KeysComparedAsTextNameTheRealRivalAndBothKeys) {
  struct Case {
    int edition;
    const char* nKey;
    const char* bKey;
  };
  for (const Case c : {Case{1, "104", "FF"}, Case{2, "1040200", "FF0200"}}) {
    ReasonRun r(c.edition);
    r.run("name N\npriority -5\nok\nname B\npriority 0\nok\n");
    const std::string yield = r.last(kYield, "N");
    const std::string runs = r.last(kRun, "N");
    for (const std::string& s : {yield, runs})
      EXPECT_TRUE(says(s, {"B", "outranks it (priority 0 over -5)", c.nKey, c.bKey, "as text"},
                       {"N outranks", "outranks N"}))
          << "edition " << c.edition;
  }
}

TEST(ReasonScenarios, DevicesDroppedByAnInOutCountOfZeroAreNamed) {
  ReasonRun arrival(4);
  arrival.run("name A\ndevice 1 DISK0\nfile 1 a\nio 0\nok\n");
  EXPECT_TRUE(says(arrival.last(TraceKind::New, "A"), {"In\\Out count of 0 dropped DISK0"}));

  ReasonRun change(4);
  change.run("name A\nio 2\ndevice 1 DISK0\nfile 1 a\nok\nselect run 0\npopup\nchange\nio 0\nok\n");
  EXPECT_TRUE(says(change.last(TraceKind::Change, "A"), {"In\\Out count of 0 dropped DISK0"}));

  // A's last operation, as B takes DISK0 from it, clears its devices; it is
  // admitted again in the same pass, asking for nothing.
  ReasonRun admission(4);
  admission.run(
      "name A\npriority 3\nio 1\ndevice 1 DISK0\nfile 1 a\nok\n"
      "name B\npriority 5\ndevice 1 DISK0\nfile 1 b\nok\nname Z\npriority 1\ndevice 1 blank\nok\n");
  EXPECT_TRUE(says(admission.last(TraceKind::Admit, "A"),
                   {"asks for no device", "last input/output operation cleared DISK0"}));
}

// Edition 2: A holds DISK0 and runs, B waits for it; "EndProc" runs no pass,
// so the processor is idle until the tick's pass admits B and gives it the
// processor, before the tick's rotation.
const char* const kIdleUntilTheTicksPass =
    "name A\npriority 5\ndevice 1 DISK0\nfile 1 a\nok\n"
    "name B\npriority 3\ndevice 1 DISK0\nfile 1 b\nok\nendproc\nrunos\ntick\n";

TEST(ReasonScenarios, AProcessPlacedByTheTicksOwnPassHadNoQuantum) {
  ReasonRun r(2);
  r.run(kIdleUntilTheTicksPass);
  EXPECT_TRUE(says(r.last(kYield, "B"), {"this tick's dispatcher pass", "no quantum of its own"},
                   {"at the end of its quantum"}));
  EXPECT_TRUE(says(r.last(kRun, "B"), {"again in this tick's rotation"}, {"end of the quantum"}));
}

TEST(ReasonScenarios, ATickWithNobodyOnTheProcessorEndsNoQuantum) {
  ReasonRun waiting(2);
  waiting.run(kIdleUntilTheTicksPass);
  EXPECT_TRUE(says(
      waiting.last(TraceKind::Tick),
      {"nobody is on the processor", "no quantum ends", "dispatcher pass", "the waiting process"},
      {"quantum of the running process"}));
  for (int edition = 2; edition <= 4; ++edition) {
    ReasonRun empty(edition);
    empty.run("name A\nok\nendproc\nrunos\ntick\n");
    EXPECT_TRUE(says(empty.last(TraceKind::Tick), {"nobody is on the processor", "nothing happens"},
                     {"quantum of the running process"}))
        << "edition " << edition;
  }
}

TEST(ReasonScenarios, EndProcWithoutAPassNamesWhoKeepsWaiting) {
  const char* const script =
      "name A\npriority 5\ndevice 1 PRINT\nok\nname B\npriority 3\ndevice 1 PRINT\nok\nendproc\n";
  for (int edition = 1; edition <= 2; ++edition) {
    ReasonRun r(edition);
    r.run(script);
    const std::vector<std::string> map =
        edition == 2 ? std::vector<std::string>{"device map still reads PRINT busy"}
                     : std::vector<std::string>{};
    std::vector<std::string> parts{"frees PRINT", "no dispatcher pass follows", "B keeps waiting",
                                   "next pass"};
    parts.insert(parts.end(), map.begin(), map.end());
    EXPECT_TRUE(says(r.last(TraceKind::End, "A"), parts,
                     edition == 1 ? std::vector<std::string>{"map"} : std::vector<std::string>{}))
        << "edition " << edition;
  }
  // Where a pass follows, it says so.
  ReasonRun passing(3);
  passing.run(script);
  EXPECT_TRUE(says(passing.last(TraceKind::End, "A"),
                   {"frees PRINT", "pass that follows looks at B again"}, {"keeps waiting"}));
}

TEST(ReasonScenarios, AReleaseAfterThePassSaysTheNextPassWillLookAgain) {
  // A's last operation comes in the rotation that B's arrival starts, after
  // the pass that left C waiting for DISK0.
  ReasonRun outranked(4);
  outranked.run(
      "name A\npriority 5\nio 1\ndevice 1 DISK0\nfile 1 a\nok\n"
      "name C\npriority 1\nio 1\ndevice 1 DISK0\nfile 1 c\nok\n"
      "name B\npriority 9\nio 1\ndevice 1 blank\nok\n");
  EXPECT_TRUE(says(outranked.last(TraceKind::Release, "A"),
                   {"gives up DISK0", "after the dispatcher pass", "C keeps waiting",
                    "device map still reads DISK0 busy", "next pass will look again"}));

  // P's last operation comes in the rotation after "EndProc"'s pass.
  ReasonRun ended(4);
  ended.run(
      "name R\npriority 9\nok\nname P\npriority 5\nio 1\ndevice 1 DISK0\nfile 1 p\nok\n"
      "name C\npriority 1\nio 1\ndevice 1 DISK0\nfile 1 c\nok\nendproc\n");
  EXPECT_TRUE(says(ended.last(TraceKind::Release, "P"),
                   {"after the dispatcher pass", "C keeps waiting", "next pass will look again"}));

  // In a tick the pass follows the rotation at once.
  ReasonRun ticking(4);
  ticking.run("name A\nio 1\ndevice 1 DISK0\nfile 1 a\nok\nrunos\ntick\n");
  EXPECT_TRUE(says(ticking.last(TraceKind::Release, "A"),
                   {"pass that follows in this tick sees them free"},
                   {"next pass will look again"}));
}

TEST(ReasonScenarios, ADeviceHeldByTwoRowsNamesEveryHolder) {
  for (int edition = 1; edition <= 2; ++edition) {
    ReasonRun r(edition);
    r.run(
        "name A\npriority 5\ndevice 1 PRINT\nok\nname B\npriority 3\ndevice 1 blank\nok\n"
        "select available 0\npopup\nchange\ndevice 1 PRINT\nok\n"
        "name C\npriority 1\ndevice 1 PRINT\nok\n");
    EXPECT_TRUE(says(r.last(TraceKind::Change, "B"),
                     {"holding PRINT", "not checked", "PRINT is held by B and A"},
                     {"asking for PRINT"}))
        << "edition " << edition;
    EXPECT_TRUE(says(r.last(TraceKind::Wait, "C"), {"PRINT is held by B and A"}))
        << "edition " << edition;
  }
}

TEST(ReasonScenarios, TheStartOfAChangeListsEveryWayItCanEnd) {
  struct Case {
    int edition;
    const char* list;
    std::vector<std::string> parts;
  };
  const std::vector<Case> cases = {
      {1, "run", {"\"Ydalit\"", "\"Up\"", "\"Down\"", "\"Ismenit\"", "\"EndProc\" ends A"}},
      {1, "available", {"\"Ismenit\"", "\"EndProc\" comes while B stands first"}},
      {2, "run", {"quantum tick", "\"Ismenit\"", "\"EndProc\" ends A"}},
      {3,
       "run",
       {"\"Ydalit\", \"Up\", \"Down\" or \"EndProc\" runs a dispatcher pass", "quantum tick",
        "\"Ismenit\""}},
  };
  for (const Case& c : cases) {
    ReasonRun r(c.edition);
    r.run(std::string("name A\npriority 5\nok\nname B\npriority 3\nok\nselect ") + c.list +
          " 0\npopup\nchange\n");
    EXPECT_TRUE(says(r.last(TraceKind::Edit), c.parts)) << c.edition << " " << c.list;
  }
}

TEST(ReasonScenarios, WordsThatExplainTheRule) {
  // The key, where a process gets it.
  ReasonRun keys(4);
  keys.run("name A\npriority 3\nmemory 100\nok\n");
  EXPECT_TRUE(says(keys.last(TraceKind::New, "A"), {"FC0064", "FC is 255 minus the priority 3",
                                                    "0064 is the memory 100", "compared as text"}));

  // A rotation is said what it does; "EndProc" is not said to end with it.
  ReasonRun ending(3);
  ending.run("name R\npriority 9\nok\nname P\npriority 5\nok\nendproc\n");
  EXPECT_TRUE(says(ending.last(kYield, "P"),
                   {"one more rotation (the running process goes back to the available list"},
                   {"ends with one more rotation"}));

  // The same event in the same words: the processor is free after "EndProc".
  for (int edition = 1; edition <= 4; ++edition) {
    ReasonRun r(edition);
    r.run("name R\npriority 9\nok\nname P\npriority 5\nok\nendproc\n");
    EXPECT_TRUE(
        says(r.reasons(kRun, "P").at(0), {"the processor was free"}, {"the running process ended"}))
        << "edition " << edition;
  }

  // Which goes first by memory, and why; a strict outranking for a takeover.
  ReasonRun memory(3);
  memory.run(
      "name A\npriority 4\nmemory 300\ndevice 1 DISK0\nfile 1 a\nok\n"
      "name C\npriority 4\nmemory 300\ndevice 1 DISK0\nfile 1 c\nok\n"
      "name D\npriority 4\nmemory 100\ndevice 1 blank\nok\n");
  EXPECT_TRUE(says(memory.last(kRun, "D"), {"D needs less memory, 100 against 300"}, {"under"}));
  EXPECT_TRUE(says(memory.last(TraceKind::Wait, "C"),
                   {"C does not outrank A", "a holder that it strictly outranks"},
                   {"an equal takes nothing"}));

  // A priority step in the run list, and one device's file name.
  ReasonRun step(4);
  step.run("name A\nio 1\ndevice 1 DISK0\nfile 1 a\nok\nselect run 0\npopup\nup\nrunos\ntick\n");
  EXPECT_TRUE(says(step.last(TraceKind::Priority, "A"), {"stays in the run list"}, {"by it"}));
  EXPECT_TRUE(says(step.last(TraceKind::Release, "A"),
                   {"gives up DISK0, and its file name is cleared"}, {"file names with them"}));
}

}  // namespace
}  // namespace procsim::test
