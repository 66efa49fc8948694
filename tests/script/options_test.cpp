// SPDX-License-Identifier: GPL-3.0-or-later
#include "script/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace procsim::script {
namespace {

// Checks how command-line arguments are read against a table of options, how the usage and help
// texts are built from that same table, and how a script's first line names its edition. The three
// rows cover a required option with a value, an optional one whose help spans two lines, and a
// flag, marked by its empty value name. The ReadOptions and OptionHelp tests share them, so a
// changed row alters both the expected messages and the expected help.
constexpr OptionSpec kTable[] = {
    {"--edition", "N", "the edition", true},
    {"--file", "FILE", "where it goes,\nin two lines"},
    {"--trace", "", "a flag"},
};

struct Read {
  std::vector<std::string> args;
  std::string error;  // empty: read
};

TEST(ReadOptions, RefusesEachFaultWithItsMessage) {
  for (const Read& c : std::vector<Read>{
           {{"--edition", "1"}, ""},
           {{"--edition=1", "--trace", "s.script"}, ""},
           {{"--edition", "1", "--", "--trace"}, ""},  // a script named --trace
           {{"--edition", "1", "-"}, ""},              // standard input
           {{"--edition=", "--file="}, ""},            // empty values are the caller's to judge
           {{"--file", "x"}, "missing option '--edition N'"},
           {{"--edition", "1", "--bogus=2"}, "unknown option '--bogus=2'"},
           {{"--edition", "1", "--edition=2"}, "option '--edition' given twice"},
           {{"--edition", "1", "--trace", "--trace"}, "option '--trace' given twice"},
           {{"--edition", "1", "--trace=yes"}, "option '--trace' takes no value"},
           {{"--edition", "1", "--file"}, "option '--file' needs a value"},
           {{"--edition", "--file", "o.csv", "s.script"}, "option '--edition' needs a value"},
           {{"--edition", "--help"}, "option '--edition' needs a value"},
           {{"--edition", "1", "a", "b"}, "more than one script given"},
           {{"--edition", "1", "--", "a", "b"}, "more than one script given"},
       }) {
    std::string error;
    const auto given = readOptions(kTable, c.args, error);
    // A result must be present exactly when no message is expected, so a fault can neither pass
    // silently nor leave a message behind on success.
    EXPECT_EQ(!given, !c.error.empty()) << c.args.front();
    EXPECT_EQ(error, c.error);
  }
}

TEST(ReadOptions, KeepsEveryValueAndTheScript) {
  std::string error;
  const auto given =
      readOptions(kTable, {"--file=a=b", "--edition", "-3", "--trace", "s.script"}, error);
  ASSERT_TRUE(given) << error;
  // The argument splits at its first '=', so the later one stays in the value.
  EXPECT_EQ(given->value("--file"), "a=b");
  EXPECT_EQ(given->value("--edition"), "-3");  // not an option of the table: a value
  EXPECT_TRUE(given->has("--trace"));
  EXPECT_EQ(given->value("--trace"), "");
  EXPECT_EQ(given->script, "s.script");
  EXPECT_FALSE(given->help);
}

TEST(ReadOptions, HelpWinsOverWhatFollowsItButNotOverAnEarlierFault) {
  std::string error;
  // Neither the missing required --edition nor the unknown --bogus counts once --help is met; in
  // the next call --bogus comes first and is refused.
  const auto help = readOptions(kTable, {"--trace", "--help", "--bogus"}, error);
  ASSERT_TRUE(help);
  EXPECT_TRUE(help->help);
  EXPECT_FALSE(readOptions(kTable, {"--bogus", "--help"}, error));
  const auto script = readOptions(kTable, {"--edition", "1", "--", "--help"}, error);
  ASSERT_TRUE(script);
  EXPECT_FALSE(script->help);
  EXPECT_EQ(script->script, "--help");
}

TEST(OptionHelp, ComesFromTheTable) {
  // Brackets mark what may be left out, so the required --edition stands bare.
  EXPECT_EQ(usageOptions(kTable), " --edition N [--file FILE] [--trace]");
  // "  --edition N" is 13 characters, so three spaces pad it to column 16, where continuation
  // lines start too. The --help line is added without a row in the table.
  EXPECT_EQ(optionLines(kTable, 16),
            "  --edition N   the edition\n"
            "  --file FILE   where it goes,\n"
            "                in two lines\n"
            "  --trace       a flag\n"
            "  --help        print this help and exit\n");
  // A form that reaches the column keeps one space before its help.
  EXPECT_EQ(optionLines(kTable, 8).substr(0, 27), "  --edition N the edition\n ");
}

TEST(EditionOf, ReadsTheFirstLineOnly) {
  struct Case {
    std::string text;
    int edition;  // 0: none
    std::string problem;
  };
  for (const Case& c : std::vector<Case>{
           {"#! --edition 3\nname A\n", 3, ""},
           {"#! --edition 2 --date 1.1.2000 --trace", 2, ""},
           {"#! --trace --edition=4\r\n", 4, ""},
           {"#!--edition 1", 1, ""},
           {"#! --edition\t2", 2, ""},
           {"# --edition 2", 0, ""},
           {"name A\n#! --edition 2\n", 0, ""},
           {"#! --trace", 0, ""},
           {"", 0, ""},
           {"#! --edition 7", 0, "line 1: bad edition '7': it must be 1, 2, 3 or 4"},
           {"#! --edition=", 0, "line 1: bad edition '': it must be 1, 2, 3 or 4"},
           {"#! --edition", 0, "line 1: option '--edition' needs a value"},
       }) {
    const EditionLine line = editionOf(c.text);
    // An absent edition maps to 0 for the comparison. The problem text then tells a line that
    // names none, such as "#! --trace", from one with a bad value.
    EXPECT_EQ(line.edition ? line.edition->number : 0, c.edition) << c.text;
    EXPECT_EQ(line.problem, c.problem) << c.text;
  }
}

}  // namespace
}  // namespace procsim::script
