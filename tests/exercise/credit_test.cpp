// SPDX-License-Identifier: GPL-3.0-or-later
// The grader's partial credit on tables of cases: order, sets, empty lists,
// the lists and waits questions as a whole, and an unanswered question.

#include <gtest/gtest.h>

#include "exercise/credit.h"
#include "exercise/grader.h"

namespace procsim::exercise {
namespace {

// Checks the credit functions against tables of worked scores, then grades one hand-built question
// left unanswered. Each table row pairs an answer with a key, and the share functions are tested
// first because the lists and waits scores are averages of such shares. The expected values fit an
// ordered share that counts key names kept in order, and a set share that takes wrong or repeated
// names off the right ones, down to zero.
struct ShareCase {
  Names given, key;
  double ordered, set;
};

TEST(Credit, ListsInOrderAndAsSets) {
  const ShareCase cases[] = {
      {{}, {}, 1, 1},
      {{"A"}, {}, 0, 0},
      {{}, {"A"}, 0, 0},
      {{"A", "B", "C"}, {"A", "B", "C"}, 1, 1},
      {{"C", "B", "A"}, {"A", "B", "C"}, 1.0 / 3, 1},
      {{"A", "C"}, {"A", "B", "C"}, 2.0 / 3, 2.0 / 3},
      {{"B", "A", "C"}, {"A", "B", "C"}, 2.0 / 3, 1},
      {{"A", "X"}, {"A", "B"}, 0.5, 0},
      {{"A", "B", "X"}, {"A", "B"}, 1, 0.5},
      {{"A", "A"}, {"A", "B"}, 0.5, 0},
      {{"X", "Y", "Z"}, {"A"}, 0, 0},
  };
  for (const ShareCase& c : cases) {
    // Names the row in a failure message, since all rows share the same two checks.
    SCOPED_TRACE(::testing::PrintToString(c.given) + " against " + ::testing::PrintToString(c.key));
    EXPECT_DOUBLE_EQ(orderedShare(c.given, c.key), c.ordered);
    EXPECT_DOUBLE_EQ(setShare(c.given, c.key), c.set);
  }
}

Json lists(Json run, Names available, Names away) {
  Json j = Json::object();
  j["run"] = run;
  j["available"] = available;
  j["away"] = away;
  return j;
}

TEST(Credit, ListsAreAThirdEach) {
  // The run, available and away parts weigh one third each; available is scored by order, away as
  // a set. Away A, E, X against A, E gives (2 - 1) / 2 = 0.5.
  const Json key = lists("B", {"C", "D"}, {"A", "E"});
  const struct {
    Json given;
    double score;
  } cases[] = {
      {lists("B", {"C", "D"}, {"E", "A"}), 1},
      {lists(nullptr, {"C", "D"}, {"A", "E"}), 2.0 / 3},
      {lists("B", {"D", "C"}, {"A", "E"}), (1 + 0.5 + 1) / 3},
      {lists("B", {"C", "D"}, {"A"}), (1 + 1 + 0.5) / 3},
      {lists("C", {"B", "D"}, {"A", "E", "X"}), (0 + 0.5 + 0.5) / 3},
      {lists(nullptr, {}, {}), 0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(listsCredit(c.given, key), c.score) << c.given;
  // An empty key list is right only when left empty.
  const Json empty = lists(nullptr, {}, {});
  EXPECT_DOUBLE_EQ(listsCredit(empty, empty), 1);
  EXPECT_DOUBLE_EQ(listsCredit(lists(nullptr, {"A"}, {}), empty), 2.0 / 3);
}

TEST(Credit, WaitsPerProcessAveraged) {
  // A key process missing from the answer counts as an empty list, so {} scores (0 + 1) / 2. A
  // process the key lacks earns nothing but joins the divisor: (1 + 1 + 0) / 3.
  const Json key = Json::parse(R"({"B": ["DISK0", "PRINT"], "C": []})");
  const struct {
    const char* given;
    double score;
  } cases[] = {
      {R"({"B": ["PRINT", "DISK0"], "C": []})", 1},
      {R"({"B": ["DISK0"], "C": []})", 0.75},
      {R"({"B": ["DISK0"]})", 0.75},
      {R"({"B": ["DISK0", "TAPE0"], "C": ["DISK1"]})", 0},
      {R"({"B": ["DISK0", "PRINT"], "C": [], "A": []})", 2.0 / 3},
      {R"({})", 0.5},
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(waitsCredit(Json::parse(c.given), key), c.score) << c.given;
  EXPECT_DOUBLE_EQ(waitsCredit(Json::object(), Json::object()), 1);
}

TEST(Credit, AQuestionWithoutAnswerScoresNothingAndIsNotWrong) {
  ExerciseSet set;
  set.editions = {2};
  Exercise ex{"e", "name A\nok\n", 2, {}};
  Question q;
  q.id = "q1";
  q.kind = Kind::Map;
  q.afterLine = 2;
  q.answer = "000000";
  ex.questions.push_back(q);
  // The set stores a copy, so the question must already be in the exercise here.
  set.exercises.push_back(ex);
  const Grade g = gradeQuestion(set, ex, q, nullptr);
  EXPECT_FALSE(g.answered);
  EXPECT_EQ(g.score, 0);
  EXPECT_TRUE(g.explanation.empty());
  const auto grades = gradeSet(set, Json::object());
  const Totals t = totalsOf(grades);
  EXPECT_EQ(t.max, 1u);
  EXPECT_EQ(t.answered, 0u);
  EXPECT_EQ(totalsJson(t).dump(), R"({"total":0,"max":1,"answered":0})");
}

}  // namespace
}  // namespace procsim::exercise
