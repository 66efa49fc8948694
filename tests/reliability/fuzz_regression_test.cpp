// SPDX-License-Identifier: GPL-3.0-or-later
// The checks of the fuzz targets run on fixed inputs: every input a fuzz run
// found failing, and hand-made ones that reach each rule. A failure found by
// `scripts/fuzz.sh` is added to the tables here with its bytes.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/ini_file_check.h"
#include "fuzz/number_box_check.h"
#include "fuzz/script_line_check.h"
#include "tests/support/temp_dir.h"

namespace procsim {
namespace {

using Bytes = std::vector<std::uint8_t>;

// ---- Number boxes ---------------------------------------------------------

TEST(NumberBoxRegression, ParserAndBoxesAgreeWithTheModel) {
  // clang-format off
  const std::vector<std::string> inputs = {
      "", " ", "0", "-0", "+0", "007", "+5", "-5", "  12", "12 ", "$1F", "$", "0x", "0X10", "-$10",
      "+0x7F", "$-1", "0x-1", "--1", "- 1", "999", "256", "255", "-999", "32767", "32768", "99999999",
      "-9999999", "-$9999999", "-$999999", "1024", "1025", "2147483647", "2147483648", "-2147483648", "-2147483649",
      "9223372036854775807", "9223372036854775808", "-9223372036854775808", "-9223372036854775809",
      "$7FFFFFFFFFFFFFFF", "$8000000000000000", "0xffffffffffffffff", "0x0000000000000000001",
      "00000000000000000000000000001", "1\n2", "\r5", std::string("4\0", 2), "\t1", "пять", "５",
      "1e3", "\xff", "\xd0\x9f", "\xe2\x82", "\xf0\x9f\x98\x80" "1", "12345678\xd0\x9f",
      std::string("\x01\x02" "5\x08" "3-", 7),  // keystrokes: deletes, caret moves, inserts
  };
  // clang-format on
  for (const std::string& in : inputs)
    EXPECT_EQ(fuzzcheck::checkNumberText(in), "") << fuzzcheck::describe(in);
}

// ---- Script lines ---------------------------------------------------------

TEST(ScriptLineRegression, ParserAgreesWithTheModel) {
  // clang-format off
  const std::vector<std::string> inputs = {
      "", "#", "# comment", " ok", "ok", "ok ", "ok x", "OK", "name", "name ", "name  two  spaces",
      "name \xd0\x98\xd0\xbc\xd1\x8f", "name \xff", "priority -5", "io ", "device", "device 1",
      "device 1 DISK0", "device 3 blank", "device 4 DISK0", "device 1  DISK0", "device 1 DISK0 ",
      "device 1 disk0", "device 0 PRINT", "file 1", "file 1 ", "file 1 a b", "file 4 x", "file  1 x",
      "select", "select away", "select away 0", "select run 01", "select available 18446744073709551615",
      "select available 18446744073709551616", "select available 99999999999999999999999",
      "select away -1", "select away +1", "select away 1 ", "deselect", "deselect run", "deselect run ",
      "deselect x", "protocol", "protocol ", "protocol /tmp/p.log", "protocol a b",
      std::string("protocol a\0b", 12), "protocol a\rb", "protocol-cancel", "protocol-cancel x",
      "close", "show", "stats", "stats x", "tick", "runos", "endproc", "popup", "delete", "change", "up", "down",
      "\xed\xa0\x80", "\xc0\x80", "\xf4\x90\x80\x80", "name \xe2\x82", std::string("\0", 1),
      "name a\nb", "unknown command",
  };
  // clang-format on
  for (const std::string& in : inputs)
    EXPECT_EQ(fuzzcheck::checkScriptLine(in), "") << fuzzcheck::describe(in);
}

// ---- Profile writer -------------------------------------------------------

struct IniInput {
  // Streamed into both assertions as the failure message, so it is what tells the cases apart in
  // the test output; the raw bytes are not printed by this test.
  const char* what;
  Bytes bytes;  // as the fuzz target takes them: see decodeIniCase
};

// A case in the target's encoding: mode byte, file content, 0xFF, steps.
Bytes encode(const std::string& original, const std::vector<Bytes>& steps, std::uint8_t mode = 0) {
  // Mode 0 is the default, and of the cases built here only "permissions kept" passes another, 1.
  // With an empty file and the single step write(2, 0, "x"), the result is 0, 0xFF, 0, 2, 0, 0x78,
  // 0xFF: mode, end of the empty content, then the step.
  Bytes out;
  out.push_back(mode);
  for (char c : original) out.push_back(static_cast<std::uint8_t>(c));
  out.push_back(0xFF);
  // Steps are joined in list order with no count and no separator, so each one has to mark its own
  // end. write and foreignComment close with 0xFF, while kReopen and kForget are one byte long.
  for (const Bytes& s : steps)
    for (std::uint8_t b : s) out.push_back(b);
  return out;
}
// A write of value `v` to pool section `s`, pool key `k` (indexes into the
// target's pools: 0 "Orvex", 2 "Protocol", 4 "protocol", 7 "a"; keys 0 "mess0",
// 1 "mess1", 2 "MESS1", 4 "k", 5 "K").
Bytes write(std::uint8_t s, std::uint8_t k, const std::string& v) {
  // The braces give a vector of exactly these three bytes: 0 for the kind of step, then the two
  // pool indexes. write(4, 2, "b") thus becomes 0, 4, 2, 0x62, 0xFF and addresses "MESS1" in
  // "protocol".
  Bytes b{0, s, k};
  for (char c : v) b.push_back(static_cast<std::uint8_t>(c));
  // The value has no length byte; this ends it. Line breaks, '=' and brackets can therefore stand
  // inside a value, which the case "values with line breaks" relies on.
  b.push_back(0xFF);
  return b;
}
// Builds the step that puts another program's line between two writes. It carries no section or
// key index, only its text: "ab" gives 12, 0x61, 0x62, 0xFF.
Bytes foreignComment(const std::string& c) {
  // With braces this is one byte of value 12; with parentheses it would be twelve zero bytes. The
  // same holds for the two constants below.
  Bytes b{12};
  for (char ch : c) b.push_back(static_cast<std::uint8_t>(ch));
  b.push_back(0xFF);
  return b;
}
// A complete step without an argument, so no 0xFF follows it. The next byte in the encoded case
// already belongs to the next step.
const Bytes kReopen{13};
const Bytes kForget{14};

// Each case is a sequence, and the order of its steps is what it tests. In "names match without
// case", the second write names "protocol" and "MESS1" after the first named "Protocol" and
// "mess1", so both mean one key. In "a new key in an earlier section", "K" repeats "k" in "Orvex",
// and "mess0" then enters "Orvex" although "Protocol" was written after it.
TEST(IniFileRegression, WritesReadBackAndOldLinesSurvive) {
  // Two cases are spelled out as raw bytes instead of going through encode. The first keeps the
  // input as the fuzz run gave it: mode 0xf8, then the content 0xfe 0x26 0x0d, whose last byte is
  // the CR, then 0xff as its end. The integer case needs a step starting with 11, for which there
  // is no helper.
  const std::vector<IniInput> cases = {
      // Found by the fuzz target: an unfinished last line ending in CR.
      {"unfinished line ending in CR", {0xf8, 0xfe, 0x26, 0x0d, 0xff, 0xff, 0x0a, 0x0e}},
      {"empty file, one write", encode("", {write(2, 0, "x")})},
      {"events appended to the last section",
       encode("", {write(0, 4, "h"), write(2, 0, "a"), write(2, 1, "b")})},
      {"a key again keeps its place",
       encode("", {write(2, 0, "a"), write(2, 1, "b"), write(2, 0, "c")})},
      {"names match without case", encode("", {write(2, 1, "a"), write(4, 2, "b")})},
      {"a new key in an earlier section",
       encode("", {write(0, 4, "1"), write(2, 0, "2"), write(0, 5, "3"), write(0, 0, "4")})},
      {"junk, comments and blank lines kept",
       encode("junk\n; comment\n\n  \n[Protocol]\nk=old\n\xff\xfe\n[b]\nx=1\n",
              {write(2, 4, "new"), write(2, 0, "m")})},
      {"keys before any section kept",
       encode("top=1\nalso\n[a]\nk=2\n", {write(7, 4, "3"), write(0, 0, "4")})},
      {"CRLF file", encode("[a]\r\nk=1\r\n", {write(7, 0, "x"), write(0, 4, "y")})},
      {"no line end at the end", encode("[a]\nk=1", {write(7, 0, "x")})},
      {"no line end after a header", encode("[Protocol]", {write(2, 0, "x")})},
      {"duplicate sections: the first takes the key",
       encode("[a]\nk=1\n[b]\n[A]\nk=2\n", {write(7, 4, "3"), write(7, 0, "4")})},
      {"duplicate keys: the first takes the value", encode("[a]\nk=1\nk=2\n", {write(7, 4, "3")})},
      {"blank lines before the next section stay",
       encode("[a]\nk=1\n\n\n[b]\n", {write(7, 0, "2")})},
      {"a header with blanks and a tail",
       encode("  [ a ]  junk\nk=1\n", {write(7, 4, "2"), write(7, 0, "3")})},
      {"a foreign line between writes",
       encode("", {write(2, 0, "a"), foreignComment("other program"), write(2, 1, "b")})},
      {"a reopened writer",
       encode("[Protocol]\nmess0=a\n", {kReopen, write(2, 1, "b"), kForget, write(2, 0, "c")})},
      {"values with line breaks", encode("", {write(2, 0, "a\nb\rc"), write(2, 1, "=\n[x]")})},
      {"permissions kept", encode("[a]\nk=1\n", {write(7, 4, "2"), write(0, 0, "3")}, 1)},
      {"an integer", Bytes{0, 0xFF, 11, 2, 0, 0x80, 0, 0, 0, 0, 0, 0, 1}},
  };
  for (const IniInput& c : cases) {
    // Made inside the loop, so every case starts in its own folder and no file of an earlier case
    // can change its result.
    TempDir dir;
    // An empty string means the check passed; otherwise the returned text appears in the failure.
    // EXPECT rather than ASSERT lets the remaining cases run after a mismatch.
    EXPECT_EQ(fuzzcheck::checkIniBytes(c.bytes.data(), c.bytes.size(), dir.path()), "") << c.what;
    // The same bytes go through a second check that gets no folder. It runs even if the first one
    // failed, and the suffix in its message shows which of the two disagreed.
    EXPECT_EQ(fuzzcheck::checkIniTextBytes(c.bytes.data(), c.bytes.size()), "")
        << c.what << " (text model)";
  }
}

}  // namespace
}  // namespace procsim
