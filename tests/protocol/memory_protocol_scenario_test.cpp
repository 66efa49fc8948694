// SPDX-License-Identifier: GPL-3.0-or-later
// Scenario scripts run twice through the script driver, once on a window whose
// protocol is the chosen file and once on one that keeps it in memory: the
// protocol texts are byte for byte the same, and so is everything printed.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "editor/form.h"
#include "protocol/date_time.h"
#include "script/script_driver.h"
#include "script/script_line.h"
#include "test_util.h"

namespace procsim {
namespace {

using namespace procsim::testing;

// A scenario's script with its header's edition, date and time.
struct Scenario {
  const Edition* edition = nullptr;
  std::string date, time;
  std::vector<std::string> lines;  // @DIR@ replaced
};

Scenario loadScenario(const std::string& name, const std::string& dir) {
  Scenario s;
  std::istringstream in(readFile(std::string(PROCSIM_SCENARIO_DIR) + "/" + name + ".script"));
  std::string header;
  std::getline(in, header);
  std::istringstream words(header.substr(2));
  for (std::string w; words >> w;) {
    if (w == "--edition") {
      int n = 0;
      words >> n;
      for (const Edition* e : {&kEdition1, &kEdition2, &kEdition3, &kEdition4})
        if (e->number == n) s.edition = e;
    } else if (w == "--date") {
      words >> s.date;
    } else if (w == "--time") {
      words >> s.time;
    }
  }
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    for (std::size_t at; (at = line.find("@DIR@")) != std::string::npos;) line.replace(at, 5, dir);
    s.lines.push_back(line);
  }
  return s;
}

// The lines carried out on a window with the given protocol store, until the
// window closes; what they printed.
std::string run(const Scenario& s, Form& form) {
  script::Driver driver(form);
  for (const std::string& line : s.lines) {
    const script::ParsedLine parsed = script::parseLine(line);
    if (parsed.kind != script::ParsedLine::Kind::Command) continue;
    if (driver.apply(parsed.command).closed) break;
  }
  return driver.takePrinted();
}

class MemoryProtocolScenario : public TempDirTest,
                               public ::testing::WithParamInterface<const char*> {};

TEST_P(MemoryProtocolScenario, TheSameTextAsTheFile) {
  const Scenario s = loadScenario(GetParam(), dir.string());
  ASSERT_NE(s.edition, nullptr);
  ASSERT_FALSE(s.date.empty());
  ASSERT_FALSE(s.time.empty());
  // A file in the way, which the file protocol deletes and the memory one ignores.
  for (const std::string& line : s.lines)
    if (line.rfind("protocol ", 0) == 0)
      writeFile(line.substr(9), "old junk\n[Close]\nprocess_run=99\n");

  FixedDateTime fileClock{s.date, s.time};
  Form onFile(*s.edition, fileClock);
  const std::string printedFile = run(s, onFile);

  FixedDateTime memoryClock{s.date, s.time};
  Form inMemory(*s.edition, memoryClock, ProtocolStore::Memory);
  const std::string printedMemory = run(s, inMemory);

  ASSERT_TRUE(onFile.protocol.isOpen());
  const MemoryProfile* memory = inMemory.protocol.memoryProfile();
  ASSERT_NE(memory, nullptr);
  EXPECT_EQ(memory->path(), onFile.protocol.protocolFile()->path());
  const std::string fileText = readFile(onFile.protocol.protocolFile()->path());
  EXPECT_NE(fileText.find("[Orvex]"), std::string::npos);
  EXPECT_EQ(memory->text(), fileText);
  EXPECT_EQ(printedMemory, printedFile);
}

INSTANTIATE_TEST_SUITE_P(Scripts, MemoryProtocolScenario,
                         ::testing::Values("road_of_one_process", "closing_summary",
                                           "edition1_snapshot_at_choice", "priority_steps_logged",
                                           "protocol_cancel_and_replace"),
                         [](const auto& p) { return std::string(p.param); });

}  // namespace
}  // namespace procsim
