// SPDX-License-Identifier: GPL-3.0-or-later
// The driver carries a line out as the window does: an exception that leaves
// the handler prints the window's error box, and the script goes on.

#include "script/script_driver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/date_time.h"
#include "script/script_line.h"

namespace procsim::script {
namespace {

struct DriverTest : ::testing::Test {
  Driver::Result line(const std::string& text) {
    const ParsedLine parsed = parseLine(text);
    EXPECT_EQ(parsed.kind, ParsedLine::Kind::Command) << text;
    const Driver::Result result = driver.apply(parsed.command);
    out += driver.takePrinted();
    return result;
  }

  FixedDateTime clock{"d", "t"};
  Form form{kEdition2, clock};
  std::string out;
  Driver driver{form};
};

TEST_F(DriverTest, AConversionErrorInAHandlerIsAnErrorBoxAndTheScriptGoesOn) {
  ProcessRow& row = form.away.add();
  row.setSubItems(std::vector<std::string>(static_cast<std::size_t>(kEdition2.subItemCount)));
  row.setSubItem(sub::Priority, "x");
  line("select away 0");
  line("popup");
  const Driver::Result result = line("up");
  EXPECT_FALSE(result.refused);
  EXPECT_FALSE(result.closed);
  EXPECT_EQ(out, "error box: 'x' is not a valid integer value.\n");
  EXPECT_EQ(driver.takePrinted(), "");
  line("show");
  EXPECT_NE(out.find("\n{\"run\":[]"), std::string::npos);
}

TEST_F(DriverTest, ARefusedSummaryStillCloses) {
  line("protocol /dev/full");
  out.clear();
  const Driver::Result result = line("close");
  EXPECT_TRUE(result.closed);
  EXPECT_EQ(out, "error box: Unable to write to /dev/full.\n");
}

}  // namespace
}  // namespace procsim::script
