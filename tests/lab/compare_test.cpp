// SPDX-License-Identifier: GPL-3.0-or-later
// Two editions side by side: the first step where they part, in words.

#include "lab/engine/compare.h"

#include <gtest/gtest.h>

#include "lab/engine/session.h"

namespace procsim::lab {
namespace {

std::string descriptor(const std::string& name, int priority, int memory) {
  return "name " + name + "\npriority " + std::to_string(priority) + "\nmemory " +
         std::to_string(memory) + "\nok\n";
}

TEST(Compare, TheSameEditionNeverParts) {
  const std::string script =
      "runos\n" + descriptor("A", 1, 100) + descriptor("B", 2, 100) + "tick\nendproc\n";
  Session a(kEdition3), b(kEdition3);
  a.load(script);
  b.load(script);
  EXPECT_FALSE(firstDifference(a, b));
}

TEST(Compare, ALineOneEditionRefusesIsWhereTheyPart) {
  Session a(kEdition1), b(kEdition2);
  const std::string script = "name A\nruno\nrunos\n";
  a.load(script);
  b.load(script);
  const auto d = firstDifference(a, b);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->step, 3u);  // line 2 is refused by both
  EXPECT_EQ(d->line, 3u);
  EXPECT_EQ(d->sentence,
            "At line 3, edition 1 refuses it (this edition has no clock (editions 2 to 4 only)); "
            "edition 2 carries it out.");
}

TEST(Compare, TheFirstChangeThatDiffersIsTold) {
  // B outranks A, which holds the disk that B wants: edition 3 takes it from
  // A, edition 2 makes B wait.
  const std::string script =
      "name A\ndevice 1 DISK0\nfile 1 a.dat\nok\n"
      "name B\npriority 5\ndevice 1 DISK0\nfile 1 b.dat\nok\n";
  Session a(kEdition3), b(kEdition2);
  a.load(script);
  b.load(script);
  const auto d = firstDifference(a, b);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->line, 9u);
  EXPECT_EQ(
      d->sentence,
      "At line 9, edition 3 evicts A for B, freeing DISK0; edition 2 leaves B waiting for DISK0.");
}

TEST(Compare, ListsInADifferentOrderPart) {
  // Equal priorities: edition 1's keys leave B and C in arrival order, edition
  // 2's put the smaller memory first.
  const std::string script = descriptor("A", 1, 100) + "# B and C wait\n" +
                             descriptor("B", 1, 300) + descriptor("C", 1, 200) + "tick\n";
  Session a(kEdition1), b(kEdition2);
  a.load(script);
  b.load(script);
  a.seek(5);
  b.toEnd();
  const auto d = firstDifference(a, b);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->step, 12u);
  EXPECT_EQ(d->line, 13u);
  EXPECT_EQ(d->sentence,
            "At line 13, edition 1 has B and C in the available list; edition 2 has C and B.");
  // Both are back where they were.
  EXPECT_EQ(a.current(), 5u);
  EXPECT_EQ(b.current(), b.stepCount());
}

// Every divergence is listed, each of its kind: a line one edition refuses,
// other changes, the same changes leaving the lists in another order; the
// steps that only follow from an earlier divergence with the same changes
// are not listed again.
TEST(Compare, EveryDivergenceIsListedWithItsKind) {
  // Edition 4 against 3: "io 2" is edition 4's only; B's arrival evicts A in
  // both, but in edition 4 it costs A an input/output operation.
  const std::string script =
      "runos\nname A\nio 2\ndevice 1 DISK0\nfile 1 a.dat\nok\n"
      "name B\npriority 5\ndevice 1 DISK0\nfile 1 b.dat\nok\ntick\nshow\n";
  Session a(kEdition4), b(kEdition3);
  a.load(script);
  b.load(script);
  a.seek(4);
  const std::vector<Divergence> all = allDifferences(a, b);
  ASSERT_GE(all.size(), 2u);
  EXPECT_EQ(all[0], (Divergence{Divergence::Kind::RefusedByOne, 3, 3}));
  EXPECT_EQ(all[1].kind, Divergence::Kind::Outcome);
  EXPECT_EQ(all[1].line, 11u);
  for (std::size_t i = 1; i < all.size(); ++i) EXPECT_LT(all[i - 1].step, all[i].step);
  EXPECT_EQ(a.current(), 4u);
  // The sentence of each, with both sessions standing at it.
  a.seek(3);
  b.seek(3);
  EXPECT_EQ(describeDifference(a, b),
            "At line 3, edition 4 carries it out; edition 3 refuses it (this edition has no "
            "In\\Out box (edition 4 only)).");
  a.seek(2);
  b.seek(2);
  EXPECT_EQ(describeDifference(a, b), "");

  // The same order of changes but other keys: edition 1 against 2 parts once
  // in the lists (step 12), and the later tick, alike in both, is no new one.
  const std::string order =
      descriptor("A", 1, 100) + descriptor("B", 1, 300) + descriptor("C", 1, 200) + "endproc\n";
  Session c(kEdition1), d(kEdition2);
  c.load(order);
  d.load(order);
  const std::vector<Divergence> lists = allDifferences(c, d);
  ASSERT_FALSE(lists.empty());
  EXPECT_EQ(lists.front().kind, Divergence::Kind::Lists);
}

}  // namespace
}  // namespace procsim::lab
