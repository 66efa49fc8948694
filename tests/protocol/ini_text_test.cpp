// SPDX-License-Identifier: GPL-3.0-or-later
// The pure text model of a profile: how a text reads as lines, and the text
// with one key set, without any file.

#include "protocol/ini_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/protocol/ini_write_cases.h"

namespace procsim {
namespace {

using ini::Line;

std::string show(const std::string& s) { return testing::showLineEnds(s); }

// ---- Lines -----------------------------------------------------------------

struct LineCase {
  const char* text;
  Line::Kind kind;
  const char* name;   // section name or key
  const char* value;  // a key's value
};

TEST(IniText, EachLineReadsAsSectionKeyOrOther) {
  const std::vector<LineCase> cases = {
      {"[Orvex]", Line::Kind::Section, "Orvex", ""},
      {"  [ Protocol ]  ", Line::Kind::Section, "Protocol", ""},
      {"[a]junk after", Line::Kind::Section, "a", ""},
      {"[a]=1", Line::Kind::Section, "a", ""},  // a header first
      {"[]", Line::Kind::Section, "", ""},
      {"[Unclosed", Line::Kind::Other, "", ""},
      {"k=v", Line::Kind::Key, "k", "v"},
      {"  autor_name  =  old  ", Line::Kind::Key, "autor_name", "  old  "},
      {"k==v=w", Line::Kind::Key, "k", "=v=w"},
      {"=v", Line::Kind::Key, "", "v"},
      {"k=[x]", Line::Kind::Key, "k", "[x]"},
      {"x[a]=1", Line::Kind::Key, "x[a]", "1"},
      {"; comment", Line::Kind::Other, "", ""},
      {"", Line::Kind::Other, "", ""},
      {" \t ", Line::Kind::Other, "", ""},
  };
  for (const LineCase& c : cases) {
    const std::string text = std::string(c.text) + "\n";
    const std::vector<Line> lines = ini::splitLines(text);
    ASSERT_EQ(lines.size(), 1u) << c.text;
    EXPECT_EQ(lines[0].kind, c.kind) << c.text;
    EXPECT_EQ(lines[0].name, c.name) << c.text;
    if (c.kind == Line::Kind::Key) {
      EXPECT_EQ(text.substr(lines[0].valueBegin, lines[0].end - lines[0].valueBegin), c.value)
          << c.text;
    }
  }
}

TEST(IniText, LinesEndAtLfWithACrBeforeItInTheLineEnd) {
  const std::string text = "a\r\nb\n\r\nc\rd\nlast";
  const std::vector<Line> lines = ini::splitLines(text);
  ASSERT_EQ(lines.size(), 5u);
  const auto body = [&](const Line& l) { return text.substr(l.begin, l.end - l.begin); };
  EXPECT_EQ(body(lines[0]), "a");
  EXPECT_EQ(body(lines[1]), "b");
  EXPECT_EQ(body(lines[2]), "");
  EXPECT_EQ(body(lines[3]), "c\rd") << "a CR inside a line is part of it";
  EXPECT_EQ(body(lines[4]), "last");
  EXPECT_EQ(lines[4].next, text.size());
  EXPECT_EQ(ini::lineEndOf(text), "\r\n");
  EXPECT_EQ(ini::lineEndOf("a\nb\r\n"), "\n") << "the first line decides";
  EXPECT_EQ(ini::lineEndOf("no line end"), "\n");
  EXPECT_TRUE(ini::splitLines("").empty());
}

// ---- One key set -------------------------------------------------------------

TEST(IniText, TheTextWithOneKeySet) {
  for (const testing::WriteCase& c : testing::oneKeyWrites()) {
    const std::string got = ini::withKey(c.before, c.section, c.key, c.value);
    EXPECT_EQ(show(got), show(c.after)) << c.what;
  }
}

// The end of a text that a writer keeps, brought up to date append by append,
// tells the same as the end read afresh from the text.
TEST(IniText, AKeptTailAgreesWithTheTextAfterAppends) {
  std::string text = "; head\r\n[A]\r\nk=1\r\n";
  ini::Tail kept = ini::tailOf(text);
  const char* const writes[][2] = {{"A", "k2"}, {"B", "x"}, {"b", "y"}, {"C", "z"}, {"c", "Z2"}};
  std::string bytes;
  for (const auto& [section, key] : writes) {
    const ini::KeyWrite w(section, key, "v");
    const auto kind = ini::appendBytes(kept, w, bytes);
    ASSERT_TRUE(kind) << section << "/" << key;
    text += bytes;
    ini::applyAppend(kept, *kind, w);
    const ini::Tail fresh = ini::tailOf(text);
    EXPECT_EQ(kept.eol, fresh.eol);
    EXPECT_EQ(kept.last, fresh.last);
    EXPECT_EQ(kept.sections, fresh.sections);
    EXPECT_EQ(kept.endsWithNewline, fresh.endsWithNewline);
    EXPECT_EQ(kept.lastLineBlank, fresh.lastLineBlank);
  }
  EXPECT_EQ(
      show(text),
      show("; head\r\n[A]\r\nk=1\r\nk2=v\r\n\r\n[B]\r\nx=v\r\ny=v\r\n\r\n[C]\r\nz=v\r\nZ2=v\r\n"));
  // A key of the last section again, or a section before it, is no append.
  for (const auto& [section, key] : {std::pair{"c", "z2"}, std::pair{"A", "new"}}) {
    const ini::KeyWrite w(section, key, "v");
    EXPECT_FALSE(ini::appendBytes(kept, w, bytes)) << section << "/" << key;
  }
}

}  // namespace
}  // namespace procsim
