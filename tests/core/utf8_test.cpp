// SPDX-License-Identifier: GPL-3.0-or-later
// Well-formed UTF-8, as the parser checks a script line and the panel counts
// characters.

#include "core/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace procsim {
namespace {

TEST(IsValidUtf8, BoundariesOfEachSequenceLength) {
  struct Case {
    std::string bytes;
    bool valid;
  };
  const std::vector<Case> cases = {
      {"", true},
      {"\x7f", true},
      {"\xc2\x80", true},
      {"\xdf\xbf", true},
      {"\xc1\xbf", false},
      {"\xe0\xa0\x80", true},
      {"\xe0\x9f\xbf", false},
      {"\xed\x9f\xbf", true},
      {"\xed\xa0\x80", false},
      {"\xef\xbf\xbf", true},
      {"\xf0\x90\x80\x80", true},
      {"\xf0\x8f\xbf\xbf", false},
      {"\xf4\x8f\xbf\xbf", true},
      {"\xf4\x90\x80\x80", false},
      {"\xf5\x80\x80\x80", false},
      {"\x80", false},
      {"\xe2\x28\xa1", false},
      {"a\xe2\x82\xac"
       "b",
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    EXPECT_EQ(isValidUtf8(c.bytes), c.valid);
  }
}

TEST(Utf8SequenceLength, OneSequenceAtTheStartOrNone) {
  struct Case {
    std::string bytes;
    std::size_t length;
  };
  const std::vector<Case> cases = {
      {"", 0},
      {"a\x80", 1},
      {"\xc3\xa9x", 2},
      {"\xe2\x82\xac\xe2", 3},
      {"\xf0\x9f\x98\x80", 4},
      {"\xe2\x82", 0},  // cut short
      {"\x80"
       "a",
       0},  // a continuation byte begins nothing
      {"\xc3"
       "a",
       0},  // no continuation after the lead byte
      {"\xf0\x9f\x98"
       "a",
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    EXPECT_EQ(utf8SequenceLength(c.bytes), c.length);
  }
}

}  // namespace
}  // namespace procsim
