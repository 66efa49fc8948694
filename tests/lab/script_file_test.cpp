// SPDX-License-Identifier: GPL-3.0-or-later
// A script file's first line that names its edition, written so that it
// reads back as that edition, and files that are no script at all refused
// when a session opens them.

#include "lab/engine/script_file.h"

#include <gtest/gtest.h>

#include <fstream>

#include "lab/engine/session.h"
#include "script/options.h"
#include "tests/support/temp_dir.h"

namespace procsim::lab {
namespace {

using Lines = std::vector<std::string>;

// Saving writes the session's edition first, keeping whatever else the line
// says; what is written reads back as that edition.
TEST(ScriptFileTest, TheEditionLineIsWrittenAndKeptCurrent) {
  const struct {
    Lines before;
    int edition;
    Lines after;
  } cases[] = {
      {{}, 3, {"#! --edition 3"}},
      {{"name A", "ok"}, 4, {"#! --edition 4", "name A", "ok"}},
      {{"#! --edition 2", "ok"}, 4, {"#! --edition 4", "ok"}},
      {{"#! --edition=2 --trace"}, 1, {"#! --edition 1 --trace"}},
      {{"#! --date 1.1.2000 --edition 3 --time 9:00:00"},
       2,
       {"#! --date 1.1.2000 --edition 2 --time 9:00:00"}},
      {{"#! --trace"}, 3, {"#! --edition 3 --trace"}},
      {{"#!"}, 3, {"#! --edition 3"}},
      {{"#! --edition 3", "name A"}, 3, {"#! --edition 3", "name A"}},
      {{"# a note", "name A"}, 2, {"#! --edition 2", "# a note", "name A"}},
  };
  for (const auto& c : cases) {
    const Lines got = withEditionLine(c.before, c.edition);
    EXPECT_EQ(got, c.after) << (c.before.empty() ? "(empty)" : c.before.front());
    const script::EditionLine read = script::editionOf(got.front());
    ASSERT_TRUE(read.edition) << got.front();
    EXPECT_EQ(read.edition->number, c.edition);
  }
}

TEST(ScriptFileTest, TextIsTellingApartFromBinaryData) {
  EXPECT_TRUE(isScriptText("name A\r\nok\n\tpriority 3\f\n"));
  EXPECT_TRUE(isScriptText("name Ж\n"));  // UTF-8 is text
  EXPECT_TRUE(isScriptText(""));
  EXPECT_FALSE(isScriptText(std::string("name A\n\0ok\n", 11)));
  EXPECT_FALSE(isScriptText("\x89PNG\r\n\x1a\n"));
  EXPECT_FALSE(
      isScriptText("\x7f"
                   "ELF\x02\x01\x01"));
}

TEST(ScriptFileTest, ASessionRefusesAFileThatIsNoScript) {
  TempDir dir;
  const std::string path = dir.file("picture.script");
  std::ofstream(path, std::ios::binary) << std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
  Session session;
  ASSERT_FALSE(session.append("name A"));
  const auto error = session.loadFile(path);
  ASSERT_TRUE(error);
  EXPECT_NE(error->find(path), std::string::npos) << *error;
  EXPECT_NE(error->find("not a script"), std::string::npos) << *error;
  // The session is as it was.
  EXPECT_EQ(session.lines(), Lines{"name A"});
}

}  // namespace
}  // namespace procsim::lab
