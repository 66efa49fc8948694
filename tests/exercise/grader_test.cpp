// SPDX-License-Identifier: GPL-3.0-or-later
// Explanations come from what procsim-script's trace says at run time, and
// name the edition whose lists the student gave; answer and exercise files
// that do not fit are refused with what is wrong.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "core/edition.h"
#include "exercise/edition_rules.h"
#include "exercise/generator.h"
#include "exercise/grader.h"
#include "exercise/set_json.h"
#include "script_oracle.h"

namespace procsim::exercise {
namespace {

// A holds DISK0; B outranks it and wants DISK0 too: edition 3 gives B the
// disk, edition 2 leaves it with A.
const char* const kTakeover =
    "name A\npriority 3\ndevice 1 DISK0\nfile 1 a.dat\nok\nname B\npriority 5\nfile 1 b.dat\nok\n";

// Later entries overwrite earlier ones, so the result is the last reason in the whole trace, or
// empty if the process has none. There is no line limit, so it matches an explanation only if
// nothing more is said about the process after the asked line.
std::string lastReasonAbout(const testing::Printed& p, const std::string& name) {
  std::string r;
  for (const Json& t : p.trace)
    if (t.contains("process") && t["process"] == name) r = t["reason"].get<std::string>();
  return r;
}

// Builds a set of one exercise on a given script. It throws when no question can be asked, because
// ASSERT macros cannot be used in a function that returns a value; GoogleTest reports the
// exception as a failure.
ExerciseSet asked(Topic topic, std::vector<int> editions, const std::string& script) {
  const auto set = askAbout({topic, std::move(editions), 1, 1}, script);
  if (!set) throw std::runtime_error("no question on the script");
  return *set;
}

// Returns a reference into the set, which must outlive it. The kind must be present, as the search
// result is dereferenced without a check.
const Question& questionOf(const ExerciseSet& set, Kind kind) {
  const auto& qs = set.exercises.front().questions;
  return *std::find_if(qs.begin(), qs.end(), [&](const Question& q) { return q.kind == kind; });
}

// Compares whole sentences, so a reason embedded in a longer explanation does not count.
bool contains(const std::vector<std::string>& v, const std::string& s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}

TEST(Grader, ListsOfAnotherEditionAreNamedAndEachMisplacedProcessGetsItsReason) {
  const ExerciseSet set = asked(Topic::Mixed, {3}, kTakeover);
  const Exercise& ex = set.exercises.front();
  const Question& q = questionOf(set, Kind::Lists);
  const testing::Printed e2 = testing::runProcsimScript(2, ex.script);
  const testing::Printed e3 = testing::runProcsimScript(3, ex.script);
  // The student's answer is what edition 2 really shows at the asked line, while the set asks
  // about edition 3.
  const Json edition2Lists = testing::listsOfShow(e2.shows[q.afterLine]);
  // If both editions agreed here, the answer would be right and there would be no explanation to
  // test.
  ASSERT_NE(edition2Lists, q.answer);

  const Grade g = gradeQuestion(set, ex, q, &edition2Lists);
  EXPECT_LT(g.score, 1);
  EXPECT_TRUE(contains(g.explanation, otherEditionSentence(kEdition2, kEdition3)));
  EXPECT_TRUE(contains(g.explanation, lastReasonAbout(e3, "A")));
  EXPECT_TRUE(contains(g.explanation, lastReasonAbout(e3, "B")));
  // The sentence tells what edition 2 does, not what edition 3 does.
  EXPECT_NE(otherEditionSentence(kEdition2, kEdition3).find("stays with its holder"),
            std::string::npos);
  // An edition compared with itself has no difference to tell, so the sentence is empty.
  EXPECT_EQ(otherEditionSentence(kEdition3, kEdition3), "");

  // Lists that no edition shows name no edition.
  Json none = q.answer;
  // No process Q exists in the script, so no edition can show these lists.
  none["available"].push_back("Q");
  for (const std::string& s : gradeQuestion(set, ex, q, &none).explanation)
    EXPECT_EQ(s.find("This is what edition"), std::string::npos) << s;
}

TEST(Grader, AWrongWaitsAnswerIsExplainedByTheWaitingProcessReason) {
  const ExerciseSet set = asked(Topic::Admission, {2}, kTakeover);
  const Exercise& ex = set.exercises.front();
  const Question& q = questionOf(set, Kind::Waits);
  // Fixes the key first, because the score and the number of explanations below depend on it.
  ASSERT_EQ(q.answer, Json::parse(R"({"B": ["DISK0"]})"));
  const testing::Printed p = testing::runProcsimScript(2, ex.script);
  // Wrong in two ways: B's wait is missing and A is said to wait. Both entries earn nothing, so
  // the average is 0 / 2 = 0.
  const Json wrong = Json::parse(R"({"B": [], "A": ["DISK0"]})");
  const Grade g = gradeQuestion(set, ex, q, &wrong);
  EXPECT_EQ(g.score, 0);
  EXPECT_TRUE(contains(g.explanation, lastReasonAbout(p, "B")));
  EXPECT_EQ(g.explanation.size(), 2u);  // and one for A, which does not wait
}

TEST(Grader, AScriptFromASetWritesNoFile) {
  // A set is someone else's file: a protocol line in its script must not
  // make grading write where it names.
  const std::string path = ::testing::TempDir() + "/written-by-a-set.log";
  // Removes what an earlier run may have left, so that a file found at the end was written by this
  // one. It comes before the set is built, so a write while building is noticed too.
  std::remove(path.c_str());
  const ExerciseSet set =
      asked(Topic::Mixed, {3}, std::string(kTakeover) + "protocol " + path + "\nname C\nok\n");
  const Exercise& ex = set.exercises.front();
  const Json empty = Json::parse(R"({"run": null, "available": [], "away": []})");
  const Grade g = gradeQuestion(set, ex, questionOf(set, Kind::Lists), &empty);
  // Shows that the wrong answer was really explained; without this, the missing file would prove
  // little.
  EXPECT_FALSE(g.explanation.empty());
  EXPECT_FALSE(std::ifstream(path).good());
}

TEST(Grader, AnswersThatDoNotFitAreRefusedWithWhatIsWrong) {
  const ExerciseSet set = asked(Topic::Mixed, {3}, kTakeover);
  const std::string id = set.exercises.front().id;
  // Keeps one question id per kind; a kind the set lacks makes the later at() throw instead of
  // testing the wrong question.
  std::map<Kind, std::string> qid;
  for (const Question& q : set.exercises.front().questions) qid[q.kind] = q.id;
  // Wraps the answer in exercise and question ids. The answer is raw JSON text, so a string needs
  // its own quotes: "100000" in quotes fits a map question, the bare number does not.
  const auto answers = [&](Kind kind, const char* answer) {
    return Json::parse("{\"" + id + "\": {\"" + qid.at(kind) + "\": " + answer + "}}");
  };
  // Only the form is judged here, not whether the answer is right. An empty object fits, since
  // questions may be left unanswered, but unknown exercise or question ids do not.
  const struct {
    Json answers;
    bool fits;
  } cases[] = {
      {Json::object(), true},
      {Json::parse(R"({"nosuch": {}})"), false},
      {Json::parse("{\"" + id + "\": {\"q99\": 1}}"), false},
      {Json::parse("[]"), false},
      {answers(Kind::Lists, R"({"run": null, "available": [], "away": []})"), true},
      {answers(Kind::Lists, R"({"run": 3, "available": [], "away": []})"), false},
      {answers(Kind::Lists, R"({"available": [], "away": []})"), false},
      {answers(Kind::Map, R"("100000")"), true},
      {answers(Kind::Map, "100000"), false},
      {answers(Kind::Waits, R"({"A": ["DISK0"]})"), true},
      {answers(Kind::Waits, R"({"A": "DISK0"})"), false},
      {answers(Kind::Stat, "2"), true},
      {answers(Kind::Stat, R"({"value": 2})"), true},
      {answers(Kind::Stat, R"("two")"), false},
      {answers(Kind::Reason, "1"), true},
      {answers(Kind::Reason, R"("b")"), false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(answersProblem(set, c.answers).empty(), c.fits) << c.answers;
}

TEST(Grader, ExerciseFilesThatDoNotFitAreRefusedWithWhatIsWrong) {
  const Json good = setJson(makeSet({Topic::Takeover, {3}, 7, 1}));
  // Proves that the unspoiled set is accepted, so each refusal below comes from its one change.
  ASSERT_TRUE(std::holds_alternative<ExerciseSet>(setFromJson(good)));
  // Each case pairs a single change with a piece of text the message must contain. The changes to
  // answers go by position: they expect a lists question first and a reason question third.
  const struct {
    void (*spoil)(Json&);
    const char* says;
  } cases[] = {
      {[](Json& j) { j["procsim_exercise"] = 2; }, "procsim_exercise"},
      {[](Json& j) { j["topic"] = "nosuch"; }, "topic"},
      {[](Json& j) { j["edition"] = 2; }, "editions 3 to 4"},
      {[](Json& j) { j["edition"] = "3"; }, "edition"},
      {[](Json& j) { j["exercises"] = 1; }, "exercises"},
      {[](Json& j) { j["exercises"][0]["lines"] = 99; }, "lines"},
      {[](Json& j) { j["exercises"][0].erase("script"); }, "script"},
      {[](Json& j) { j["exercises"].push_back(j["exercises"][0]); }, "twice"},
      {[](Json& j) { j["exercises"][0]["questions"][0]["kind"] = "essay"; }, "kind"},
      {[](Json& j) { j["exercises"][0]["questions"][0]["after_line"] = 999; }, "after_line"},
      {[](Json& j) { j["exercises"][0]["questions"][0]["answer"] = 5; }, "lists answer"},
      {[](Json& j) { j["exercises"][0]["questions"][2]["answer"]["right"] = 9; }, "reason answer"},
      {[](Json& j) { j["exercises"][0]["questions"][0].erase("why"); }, "why"},
  };
  for (const auto& c : cases) {
    // Every case spoils a fresh copy, so changes do not add up from one case to the next.
    Json j = good;
    c.spoil(j);
    const auto r = setFromJson(j);
    // Must hold before the message is read, as std::get throws if the set was accepted.
    ASSERT_TRUE(std::holds_alternative<std::string>(r)) << c.says;
    EXPECT_NE(std::get<std::string>(r).find(c.says), std::string::npos) << std::get<std::string>(r);
  }
}

}  // namespace
}  // namespace procsim::exercise
