// SPDX-License-Identifier: GPL-3.0-or-later
// The one error-box policy of both front ends: which exceptions leave a
// handler as a box, and the box's text.

#include "editor/error_box.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/number_text.h"
#include "editor/form.h"
#include "protocol/ini_file.h"

namespace procsim {
namespace {

TEST(ErrorBox, TheTextIsTheMessageWithOneClosingFullStop) {
  EXPECT_EQ(errorBoxText(ProtocolError("/tmp/x/p.log")), "Unable to write to /tmp/x/p.log.");
  EXPECT_EQ(errorBoxText(ConvertError("'x' is not a valid integer value")),
            "'x' is not a valid integer value.");
  // Added whatever the message ends with, as the box has always read.
  EXPECT_EQ(errorBoxText(ProtocolError("/tmp/a.")), "Unable to write to /tmp/a..");
}

TEST(ErrorBox, AHandlerThatEndsNormallyShowsNoBox) {
  int calls = 0;
  EXPECT_EQ(runHandler([&] { ++calls; }), std::nullopt);
  EXPECT_EQ(calls, 1);
}

TEST(ErrorBox, EveryExceptionLeavingAHandlerIsABox) {
  EXPECT_EQ(runHandler([] { throw ProtocolError("/dev/full"); }), "Unable to write to /dev/full.");
  EXPECT_EQ(runHandler([] { throw std::logic_error("broken"); }), "broken.");
}

// A conversion error stops the handler where it threw and becomes a box; the
// window and procsim-script both show it this way and go on.
TEST(ErrorBox, AConversionErrorStopsTheHandlerAsABox) {
  FixedDateTime clock{"d", "t"};
  Form form(kEdition2, clock);
  ProcessRow& row = form.away.add();
  row.setSubItems(std::vector<std::string>(static_cast<std::size_t>(kEdition2.subItemCount)));
  row.setSubItem(sub::Name, "odd");
  row.setSubItem(sub::Priority, "x");
  form.away.select(&row);
  form.PopupMenu1Popup();
  EXPECT_EQ(runHandler([&] { form.Up1Click(); }), "'x' is not a valid integer value.");
  EXPECT_EQ(row.subItem(sub::Priority), "x");
  EXPECT_EQ(form.away.count(), 1u) << "no pass ran";
}

}  // namespace
}  // namespace procsim
