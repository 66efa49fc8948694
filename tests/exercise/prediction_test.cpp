// SPDX-License-Identifier: GPL-3.0-or-later
// A prediction of the next line is a lists question like any other: its key
// is what procsim-script shows after that line, and it is graded and
// explained by the same grader.

#include <gtest/gtest.h>

#include <algorithm>

#include "core/edition.h"
#include "exercise/prediction.h"
#include "exercise/questions.h"
#include "exercise/replay.h"
#include "script_oracle.h"

namespace procsim::exercise {
namespace {

// A runs; B and C of A's priority wait their turn in the available list in
// the order they came; D outranks them all and takes the processor.
const char* const kQueue = "name A\nok\nname B\nok\nname C\nok\nname D\npriority 9\nok\n";

bool contains(const std::vector<std::string>& v, const std::string& s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}

std::string lastReasonAbout(const testing::Printed& p, const std::string& name,
                            std::uint64_t line) {
  std::string r;
  for (const Json& t : p.trace)
    if (t["line"].get<std::uint64_t>() <= line && t.contains("process") && t["process"] == name)
      r = t["reason"].get<std::string>();
  return r;
}

TEST(Prediction, TheKeyAfterEveryLineIsWhatProcsimScriptShows) {
  for (int edition : {1, 2, 3}) {
    const testing::Printed printed = testing::runProcsimScript(edition, kQueue);
    const std::size_t lines = scriptLines(kQueue).size();
    for (std::uint64_t line = 1; line <= lines; ++line) {
      const auto p = predictionAfter(*editionByNumber(edition), kQueue, line);
      ASSERT_TRUE(p) << "edition " << edition << " line " << line;
      EXPECT_EQ(p->question().kind, Kind::Lists);
      EXPECT_EQ(p->question().afterLine, line);
      EXPECT_EQ(p->question().answer, testing::listsOfShow(printed.shows[line]))
          << "edition " << edition << " line " << line;
    }
  }
}

TEST(Prediction, NoQuestionAfterALineTheScriptLacks) {
  EXPECT_FALSE(predictionAfter(kEdition2, kQueue, 0));
  EXPECT_FALSE(predictionAfter(kEdition2, kQueue, 99));
  EXPECT_FALSE(predictionAfter(kEdition2, "", 1));
}

TEST(Prediction, AnswersAreGradedListByListWithTheReasonOfEachMisplacedProcess) {
  const std::uint64_t last = scriptLines(kQueue).size();
  const auto p = predictionAfter(kEdition2, kQueue, last);
  ASSERT_TRUE(p);
  const Json key = p->question().answer;
  ASSERT_TRUE(key["run"].is_string());
  ASSERT_GE(key["available"].size(), 2u);
  const testing::Printed printed = testing::runProcsimScript(2, kQueue);

  Json swapped = key;
  std::swap(swapped["available"][0], swapped["available"][1]);
  Json runLeft = key;
  runLeft["run"] = nullptr;
  Json extraAway = key;
  extraAway["away"].push_back("Q");

  struct Case {
    const char* what;
    Json answer;
    bool full, run, available, away;
  };
  const Case cases[] = {
      {"the key", key, true, true, true, true},
      {"two of the available list swapped", swapped, false, true, false, true},
      {"nobody on the processor", runLeft, false, false, true, true},
      {"a process that does not exist away", extraAway, false, true, true, false},
  };
  for (const Case& c : cases) {
    const PredictionOutcome o = gradePrediction(*p, c.answer);
    EXPECT_TRUE(o.grade.answered) << c.what;
    EXPECT_EQ(o.grade.right, c.full) << c.what;
    EXPECT_EQ(o.grade.score == 1.0, c.full) << c.what;
    if (!c.full) { EXPECT_GT(o.grade.score, 0) << c.what; }
    EXPECT_EQ(o.runRight, c.run) << c.what;
    EXPECT_EQ(o.availableRight, c.available) << c.what;
    EXPECT_EQ(o.awayRight, c.away) << c.what;
    EXPECT_EQ(listsJson(o.key), key) << c.what;
    EXPECT_EQ(o.grade.explanation.empty(), c.full) << c.what;
  }

  // A misplaced process is explained by the trace's last word on it: of two
  // swapped names, one stands out of the key's order.
  const PredictionOutcome swappedOutcome = gradePrediction(*p, swapped);
  const auto explained = [&](const Json& name) {
    return contains(swappedOutcome.grade.explanation,
                    lastReasonAbout(printed, name.get<std::string>(), last));
  };
  EXPECT_TRUE(explained(key["available"][0]) || explained(key["available"][1]));
  const PredictionOutcome runOutcome = gradePrediction(*p, runLeft);
  EXPECT_TRUE(contains(runOutcome.grade.explanation,
                       lastReasonAbout(printed, key["run"].get<std::string>(), last)));
}

TEST(Prediction, AnAnswerOfAnotherFormCountsAsNone) {
  const auto p = predictionAfter(kEdition2, kQueue, 3);
  ASSERT_TRUE(p);
  for (const Json& bad :
       {Json("A"), Json::object(), Json{{"run", 1}, {"available", {}}, {"away", {}}}}) {
    const PredictionOutcome o = gradePrediction(*p, bad);
    EXPECT_FALSE(o.grade.answered) << bad;
    EXPECT_EQ(o.grade.score, 0) << bad;
    EXPECT_FALSE(o.runRight || o.availableRight || o.awayRight) << bad;
  }
}

}  // namespace
}  // namespace procsim::exercise
