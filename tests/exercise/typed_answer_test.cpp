// SPDX-License-Identifier: GPL-3.0-or-later
// Answers typed into boxes become the grader's answers: names at commas,
// "-" for none, waits per process, numbers; empty boxes are no answer.

#include <gtest/gtest.h>

#include "exercise/typed_answer.h"

namespace procsim::exercise {
namespace {

TEST(TypedAnswer, ListsFromThreeBoxes) {
  const struct {
    TypedLists typed;
    const char* json;  // nullptr: no answer
  } cases[] = {
      {{"", " ", ""}, nullptr},
      {{"B", "C, D", "A"}, R"({"run":"B","available":["C","D"],"away":["A"]})"},
      {{"-", "-", " A ,B,, "}, R"({"run":null,"available":[],"away":["A","B"]})"},
      {{"", "C", ""}, R"({"run":null,"available":["C"],"away":[]})"},
      {{"A<&{", "B}#~", "C=:]]>"}, R"({"run":"A<&{","available":["B}#~"],"away":["C=:]]>"]})"},
  };
  for (const auto& c : cases) {
    const auto a = typedLists(c.typed);
    if (!c.json)
      EXPECT_FALSE(a.has_value());
    else
      EXPECT_EQ(a.value_or(Json()), Json::parse(c.json)) << c.json;
  }
}

TEST(TypedAnswer, OneBoxPerKind) {
  const struct {
    Kind kind;
    const char* text;
    const char* json;  // nullptr: no answer
  } cases[] = {
      {Kind::Map, " 010001 ", R"("010001")"},
      {Kind::Map, "", nullptr},
      {Kind::Waits, "A: DISK0, PRINT; B: -", R"({"A":["DISK0","PRINT"],"B":[]})"},
      {Kind::Waits, "B", R"({"B":[]})"},
      {Kind::Waits, "-", R"({})"},
      {Kind::Stat, "3", "3"},
      {Kind::Stat, "three", nullptr},
      {Kind::Divergence, " 12", "12"},
      {Kind::Reason, "2", "2"},
  };
  for (const auto& c : cases) {
    const auto a = typedAnswer(c.kind, c.text);
    if (!c.json)
      EXPECT_FALSE(a.has_value()) << c.text;
    else
      EXPECT_EQ(a.value_or(Json()), Json::parse(c.json)) << c.text;
  }
}

}  // namespace
}  // namespace procsim::exercise
