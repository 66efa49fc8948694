// SPDX-License-Identifier: GPL-3.0-or-later
// The window's logic object driven as the window drives it: typed texts, picks,
// clicks on "Ok", the popup commands and the protocol.

#include "editor/form.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "core/device_table.h"
#include "core/event_tags.h"
#include "tests/support/temp_dir.h"

namespace procsim {
namespace {

namespace fs = std::filesystem;

// Panel input in plain form. With its defaults, a test names only the fields it cares about
// through designated initializers, and the rest still make a descriptor that "Ok" accepts.
struct Descriptor {
  std::string name = "proces";
  std::string priority = "0";
  std::string memory = "512";
  // Element k of devices and element k of files belong to the same box k of the panel. A pick is
  // an index into the device list, and kBlank means that no device is chosen.
  std::array<int, 3> devices{DeviceTable::kBlank, DeviceTable::kBlank, DeviceTable::kBlank};
  std::array<std::string, 3> files{};
  std::string io = "0";
};

// Runs in edition 4 unless a derived fixture passes another edition. The default argument also
// gives the fixture the default constructor that TEST_F needs.
class FormTest : public ::testing::Test {
 protected:
  explicit FormTest(const Edition& edition = kEdition4) : form(edition, clock) {}

  // Types the whole descriptor into the panel and clicks "Ok".
  void admit(const Descriptor& d) {
    fill(d);
    form.Label6Click();
  }
  // Overwrites the panel without clicking "Ok", so a test can prepare a pending change or prove
  // that old panel texts are gone.
  void fill(const Descriptor& d) {
    form.panel.type(Control::Edit1, d.name);
    form.panel.type(Control::Edit2, d.priority);
    form.panel.type(Control::Edit3, d.memory);
    for (int box = 0; box < 3; ++box) {
      // The pick has to come before the file text because it decides whether the file box is
      // shown. A file given for a hidden box is dropped here, not typed.
      form.panel.pick(box, d.devices[static_cast<std::size_t>(box)]);
      if (form.panel.fileShown(box))
        form.panel.type(kFileBoxes[static_cast<std::size_t>(box)],
                        d.files[static_cast<std::size_t>(box)]);
    }
    // Edition 3 has no Edit8, so d.io has no effect there.
    if (form.edition().hasInOut) form.panel.type(Control::Edit8, d.io);
  }
  static std::vector<std::string> names(const RowList& list) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < list.count(); ++i) out.push_back(list.item(i)->subItem(sub::Name));
    return out;
  }
  // Searches the lists in the order away, available, run and returns the first match, or null.
  // Look the row up again after a command: a change or a pass may delete the row object and place
  // a copy elsewhere.
  ProcessRow* find(const std::string& name) {
    for (RowList* list : {&form.away, &form.available, &form.run})
      for (std::size_t i = 0; i < list->count(); ++i)
        if (list->item(i)->subItem(sub::Name) == name) return list->item(i);
    return nullptr;
  }
  // Selects the row of that name in its list and opens the popup menu.
  void popupOn(const std::string& name) {
    ProcessRow* row = find(name);
    // ASSERT_NE leaves only this helper, not the calling test, and it needs a function that
    // returns void.
    ASSERT_NE(row, nullptr) << name;
    row->list()->select(row);
    // The popup copies the list selection into form.selectedRow, which the menu commands act on. A
    // dispatcher pass forgets that row, so tests call popupOn again before each command.
    form.PopupMenu1Popup();
  }
  // A process sits in exactly one of the three lists, so this sum shows both a lost row and one
  // that was left behind as a duplicate.
  std::size_t total() const {
    return form.away.count() + form.available.count() + form.run.count();
  }

  // The form is constructed from the clock, and members are built in declaration order, so clock
  // must stay above form. The fixed texts make the time stamps in protocol lines predictable.
  FixedDateTime clock{"21.12.2005", "9:05:07"};
  Form form;
};

// Takes the edition as a reference template argument, which requires an object with static
// storage. Each alias below is therefore a distinct fixture class and a test suite of its own.
template <const Edition& E>
class FormIn : public FormTest {
 protected:
  FormIn() : FormTest(E) {}
};
using Form1 = FormIn<kEdition1>;
using Form2 = FormIn<kEdition2>;
using Form3 = FormIn<kEdition3>;

// ---- "Ok" -----------------------------------------------------------------

TEST(FormOk, StartValuesAdmitOnceInEveryEdition) {
  for (const Edition* ed : {&kEdition1, &kEdition2, &kEdition3, &kEdition4}) {
    SCOPED_TRACE(ed->number);
    FixedDateTime clock{"d", "t"};
    Form form(*ed, clock);
    form.Label6Click();
    ASSERT_EQ(form.run.count(), 1u);
    const ProcessRow& row = *form.run.item(0);
    // The key starts with 255 minus the priority in hex, so priority 0 gives FF and higher
    // priorities sort first. Editions whose key has memory append it as four digits: 512 is 0200.
    EXPECT_EQ(row.caption(), ed->keyHasMemory ? "FF0200" : "FF");
    EXPECT_EQ(row.subItemCount(), static_cast<std::size_t>(ed->subItemCount));
    EXPECT_EQ(row.subItem(sub::Name), "proces");
    EXPECT_EQ(row.subItem(sub::Device1), " ");
    EXPECT_EQ(form.counters.process_count, 1);
    EXPECT_EQ(form.counters.process_run, 1);

    // The panel still holds "proces" after the first click, so this click is refused as a
    // duplicate name.
    form.Label6Click();  // the name is taken now
    EXPECT_EQ(form.counters.process_count, 1);
    EXPECT_EQ(form.away.count() + form.available.count(), 0u);
  }
}

// One way to break a good descriptor. The lambdas capture nothing, so they convert to the plain
// function pointer.
struct Refusal {
  const char* what;
  void (*spoil)(Descriptor&);
};

TEST_F(FormTest, IncompleteDescriptorsAreRefusedSilently) {
  const Refusal cases[] = {
      {"empty name", [](Descriptor& d) { d.name = ""; }},
      {"empty priority", [](Descriptor& d) { d.priority = ""; }},
      {"empty memory", [](Descriptor& d) { d.memory = "x"; }},
      {"empty In\\Out", [](Descriptor& d) { d.io = ""; }},
      {"storage device without file",
       [](Descriptor& d) {
         // The In\Out count is set to 2 because a count of 0 releases the devices, and the missing
         // file name would then not be what is tested.
         d.devices[1] = 0;
         d.files[1] = "";
         d.io = "2";
       }},
      {"name in use", [](Descriptor& d) { d.name = "first"; }},
  };
  admit({.name = "first"});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh descriptor for each case keeps the earlier damage out, so the refusal can come only
    // from the one spoiled field.
    Descriptor d{.name = "second"};
    c.spoil(d);
    fill(d);
    // A copy, not a reference, so the comparison below sees the values from before the click.
    const EventCounters before = form.counters;
    form.Label6Click();
    EXPECT_EQ(total(), 1u);
    EXPECT_EQ(form.counters.process_count, before.process_count);
    EXPECT_EQ(form.counters.process_run, before.process_run) << "no dispatcher pass";
  }
}

// Neither letter case nor a trailing space is folded, so all three names count as different and
// all three processes are admitted.
TEST_F(FormTest, NamesCompareAsExactText) {
  admit({.name = "abc"});
  admit({.name = "Abc"});
  admit({.name = "abc "});
  EXPECT_EQ(total(), 3u);
}

TEST_F(FormTest, PrinterNeedsNoFileName) {
  admit({.name = "p", .devices = {5, DeviceTable::kBlank, DeviceTable::kBlank}, .io = "1"});
  ProcessRow* row = find("p");
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->subItem(sub::Device1), "PRINT");
  EXPECT_EQ(row->subItem(sub::File1), "");
}

// Two rules meet here: "a" names devices but has count 0, so it loses devices and files; "b" has
// count 5 but no device, so its count becomes 0. Either way the row ends blank and the device map
// stays empty.
TEST_F(FormTest, ZeroInOutReleasesTheDevicesAndNoDeviceMeansZero) {
  admit(
      {.name = "a", .devices = {0, 5, DeviceTable::kBlank}, .files = {"a.dat", "", ""}, .io = "0"});
  admit({.name = "b", .io = "5"});
  for (const char* name : {"a", "b"}) {
    SCOPED_TRACE(name);
    ProcessRow* row = find(name);
    ASSERT_NE(row, nullptr);
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(row->subItem(sub::device(k)), " ");
      EXPECT_EQ(row->subItem(sub::file(k)), "");
    }
    EXPECT_EQ(row->subItem(sub::InOut), "0");
  }
  EXPECT_EQ(form.Label8Caption(), "000000");
}

TEST_F(Form1, SamePriorityDifferentMemoryShareTheKey) {
  admit({.name = "a", .priority = "3", .memory = "10"});
  admit({.name = "b", .priority = "3", .memory = "5"});
  // 255 - 3 = 252, which is FC. Memory 10 and 5 leave no trace in this edition's key.
  EXPECT_EQ(find("a")->caption(), "FC");
  EXPECT_EQ(find("b")->caption(), "FC");
}

TEST_F(Form2, NegativeValuesGiveLongKeys) {
  admit({.name = "n", .priority = "-5", .memory = "512"});
  admit({.name = "m", .priority = "0", .memory = "-1"});
  // 255 - (-5) = 260, which is 104 in hex and takes three digits, followed by 0200 for memory 512.
  EXPECT_EQ(find("n")->caption(), "1040200");
  // Priority 0 gives FF, and memory -1 is written as the 32-bit pattern FFFFFFFF, ten digits in
  // all instead of six.
  EXPECT_EQ(find("m")->caption(), "FFFFFFFFFF");
}

// ---- Changes --------------------------------------------------------------

TEST_F(FormTest, ChangeOfTheRunningProcessMovesItThroughTheAwayList) {
  admit({.name = "a", .priority = "5", .memory = "100"});
  ASSERT_EQ(names(form.run), std::vector<std::string>{"a"});
  popupOn("a");
  form.Ismenit1Click();
  ASSERT_TRUE(form.editedRow);
  form.panel.type(Control::Edit3, "50");
  form.Label6Click();
  EXPECT_EQ(form.counters.process_edit, 1);
  EXPECT_EQ(form.counters.process_count, 1);
  EXPECT_FALSE(form.editedRow);
  ASSERT_EQ(total(), 1u);
  EXPECT_EQ(find("a")->subItem(sub::Memory), "50");
  // 255 - 5 = 250 gives FA, and the new memory 50 is 0032 in hex, so the key was rebuilt along
  // with the memory text.
  EXPECT_EQ(find("a")->caption(), "FA0032");
  // The run row was deleted and the copy placed again: a new run row object.
  EXPECT_EQ(form.counters.process_run, 2);
}

TEST_F(Form2, ChangeOfTheRunningProcessStaysInPlace) {
  admit({.name = "a", .priority = "5", .memory = "100"});
  // The pointer is taken before the change so that the identity check below can tell an edited row
  // from a replaced one.
  ProcessRow* row = form.run.item(0);
  popupOn("a");
  form.Ismenit1Click();
  form.panel.type(Control::Edit3, "50");
  form.Label6Click();
  EXPECT_EQ(form.run.item(0), row) << "the same row, changed where it stands";
  EXPECT_EQ(row->subItem(sub::Memory), "50");
  EXPECT_EQ(row->caption(), "FA0032");
  EXPECT_EQ(form.counters.process_run, 1);
}

TEST_F(FormTest, ChangeToAnotherProcessNameIsRefusedAndStaysPending) {
  admit({.name = "a"});
  admit({.name = "b"});
  popupOn("b");
  form.Ismenit1Click();
  form.panel.type(Control::Edit1, "a");
  form.Label6Click();
  EXPECT_EQ(form.counters.process_edit, 0);
  // The refused click leaves the change open, so typing a free name and clicking "Ok" again
  // finishes it without another trip through the menu.
  EXPECT_TRUE(form.editedRow.refersTo(find("b")));
  form.panel.type(Control::Edit1, "c");
  form.Label6Click();
  EXPECT_EQ(form.counters.process_edit, 1);
  EXPECT_NE(find("c"), nullptr);
  EXPECT_EQ(find("b"), nullptr);
}

TEST_F(FormTest, APassCancelsThePendingChange) {
  admit({.name = "a"});
  admit({.name = "b"});
  popupOn("a");
  form.Ismenit1Click();
  popupOn("b");
  // The step is made on "b", yet it ends the change pending on "a": the pass it triggers clears
  // editedRow whichever row was stepped.
  form.Up1Click();  // runs a pass
  EXPECT_FALSE(form.editedRow);
  // Were the change still pending, "a" would be the row's own name and the click would count as an
  // edit. Refusal of the name shows that the click is now taken as a new process.
  form.panel.type(Control::Edit1, "a");
  form.Label6Click();  // a new process named "a": refused
  EXPECT_EQ(total(), 2u);
  EXPECT_EQ(form.counters.process_edit, 0);
  form.panel.type(Control::Edit1, "a2");
  form.Label6Click();
  EXPECT_EQ(total(), 3u);
  EXPECT_EQ(form.counters.process_count, 3);
}

TEST_F(FormTest, DeletingThePendingRowEndsTheChange) {
  admit({.name = "a"});
  popupOn("a");
  form.Ismenit1Click();
  popupOn("a");
  form.Ydalit1Click();
  EXPECT_FALSE(form.editedRow);
  EXPECT_EQ(form.counters.process_del, 1);
  // The panel still holds the values loaded from "a". With the row gone the name is free again, so
  // the click admits a second process instead of finishing an edit.
  form.Label6Click();
  EXPECT_EQ(form.counters.process_count, 2);
  EXPECT_EQ(form.counters.process_edit, 0);
}

TEST_F(FormTest, IsmenitLoadsTheRowIntoThePanel) {
  admit({.name = "r",
         .priority = "7",
         .memory = "300",
         .devices = {0, 2, DeviceTable::kBlank},
         .files = {"one", "two", ""},
         .io = "3"});
  // Fills every box with other values first, so whatever the checks find must have been loaded by
  // Ismenit1Click and not left over from typing.
  fill({.name = "x", .devices = {0, 1, 2}, .files = {"f", "g", "h"}, .io = "9"});
  popupOn("r");
  form.Ismenit1Click();
  const auto& p = form.panel;
  EXPECT_EQ(p.text(Control::Edit1), "r");
  EXPECT_EQ(p.text(Control::Edit2), "7");
  EXPECT_EQ(p.text(Control::Edit3), "300");
  EXPECT_EQ(p.itemIndex(0), 0);
  EXPECT_EQ(p.itemIndex(1), 2);
  EXPECT_EQ(p.itemIndex(2), DeviceTable::kBlank);
  EXPECT_TRUE(p.fileShown(0));
  EXPECT_TRUE(p.fileShown(1));
  EXPECT_FALSE(p.fileShown(2));
  EXPECT_EQ(p.text(Control::Edit4), "one");
  EXPECT_EQ(p.text(Control::Edit5), "two");
  EXPECT_EQ(p.text(Control::Edit6), "");
  // The expected count is read from the row, so the check does not depend on whether a dispatcher
  // pass has altered the 3 that was typed.
  EXPECT_EQ(p.text(Control::Edit8), find("r")->subItem(sub::InOut));
}

TEST_F(Form3, IsmenitLeavesNoInOutCount) {
  admit({.name = "r"});
  popupOn("r");
  form.Ismenit1Click();
  EXPECT_FALSE(form.panel.hasControl(Control::Edit8));
  EXPECT_EQ(find("r")->subItemCount(), 10u);
  EXPECT_EQ(find("r")->subItem(sub::InOut), "");
}

// ---- The popup menu -------------------------------------------------------

TEST_F(FormTest, PopupPrefersRunOverAvailableOverAway) {
  // "a" holds DISK0 and runs; "b" is available; "c" waits for DISK0.
  admit({.name = "a", .priority = "9", .devices = {0, 6, 6}, .files = {"f", "", ""}, .io = "5"});
  admit({.name = "b", .priority = "8"});
  admit({.name = "c", .priority = "1", .devices = {0, 6, 6}, .files = {"g", "", ""}, .io = "5"});
  ASSERT_EQ(names(form.run), std::vector<std::string>{"a"});
  ASSERT_EQ(names(form.available), std::vector<std::string>{"b"});
  ASSERT_EQ(names(form.away), std::vector<std::string>{"c"});

  // Selections are added one list at a time and the earlier ones are not cleared, so each popup
  // has to choose between lists and must take the one with precedence.
  form.away.select(find("c"));
  form.PopupMenu1Popup();
  EXPECT_TRUE(form.selectedRow.refersTo(find("c")));
  form.available.select(find("b"));
  form.PopupMenu1Popup();
  EXPECT_TRUE(form.selectedRow.refersTo(find("b")));
  form.run.select(find("a"));
  form.PopupMenu1Popup();
  EXPECT_TRUE(form.selectedRow.refersTo(find("a")));

  // Leaving a list drops its selection. With none left, the popup resets selectedRow and the four
  // commands below must do nothing.
  for (RowList* list : {&form.run, &form.available, &form.away}) form.ListView1Exit(*list);
  form.PopupMenu1Popup();
  EXPECT_FALSE(form.selectedRow);
  form.Ydalit1Click();
  form.Ismenit1Click();
  form.Up1Click();
  form.Down1Click();
  EXPECT_EQ(total(), 3u);
  EXPECT_FALSE(form.editedRow);
  EXPECT_EQ(form.counters.process_del, 0);
}

// One priority step and its expected result. In the bound cases the priority text stays the same.
struct Step {
  const Edition* edition;
  const char* start;
  bool up;
  const char* priority;  // afterwards
  const char* caption;   // afterwards
};

TEST(FormPriorityStep, BoundsKeysAndLinesPerEdition) {
  const Step cases[] = {
      {&kEdition4, "254", true, "255", "000200"}, {&kEdition4, "255", true, "255", "000200"},
      {&kEdition4, "1", false, "0", "FF0200"},    {&kEdition4, "0", false, "0", "FF0200"},
      {&kEdition3, "254", true, "255", "000200"}, {&kEdition2, "254", true, "255", "000200"},
      {&kEdition1, "254", true, "255", "00"},     {&kEdition1, "1", false, "0", "FF"},
      {&kEdition2, "-5", false, "-5", "1040200"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.edition->number) + " " + c.start + (c.up ? " up" : " down"));
    TempDir dir;
    FixedDateTime clock{"d", "t"};
    Form form(*c.edition, clock);
    // Only the priority is typed; name and memory keep the form's start values, which is why the
    // longer keys end in 0200.
    form.panel.type(Control::Edit2, c.start);
    form.Label6Click();
    form.SaveDialog1CanClose(dir.file("p.log"));
    form.run.select(form.run.item(0));
    form.PopupMenu1Popup();
    const std::int32_t linesBefore = form.counters.protocol_mess;
    c.up ? form.Up1Click() : form.Down1Click();
    // Fetched again after the step, since a pass may have put another row object in the run list.
    const ProcessRow& row = *form.run.item(0);
    EXPECT_EQ(row.subItem(sub::Priority), c.priority);
    EXPECT_EQ(row.caption(), c.caption);
    // "-5" stepped down stays "-5": a value already below 0 counts as being at the lower bound and
    // is not pulled up to 0.
    const bool changed = std::string(c.start) != c.priority;
    EXPECT_EQ(form.counters.protocol_mess - linesBefore,
              changed && c.edition->priorityStepLogged ? 1 : 0);
    // A step at a bound does nothing at all, so no pass forgets the row.
    EXPECT_EQ(static_cast<bool>(form.selectedRow), !changed);
  }
}

// ---- What the window hears ------------------------------------------------

struct ControlLog : ControlObserver {
  const Form& form;
  std::vector<std::pair<Control, std::string>> heard;  // with the caption or map then
  explicit ControlLog(const Form& f) : form(f) {}
  void controlChanged(Control c) override {
    // Reads the caption inside the callback, which proves that the form has already changed when
    // it announces the change. Other controls are logged with an empty text.
    heard.emplace_back(c, c == Control::Label8   ? form.Label8Caption()
                          : c == Control::Label9 ? form.Label9Caption()
                          : c == Control::Timer1 ? (form.Timer1Enabled() ? "on" : "off")
                                                 : "");
  }
};

// The simulation announces its map and run state; the window hears them as
// the controls that show them, already changed, and nothing for no change.
TEST_F(FormTest, TheMapAndTheClockReachTheWindowAsItsControls) {
  using Heard = std::vector<std::pair<Control, std::string>>;
  ControlLog log(form);
  form.addObserver(&log);
  EXPECT_EQ(form.Label9Caption(), "RunOs");
  form.Label9Click();
  // The order is part of the check: the timer is announced before the caption that follows from
  // it.
  EXPECT_EQ(log.heard, (Heard{{Control::Timer1, "on"}, {Control::Label9, "StopOs"}}));
  form.Label9Click();
  log.heard.clear();

  admit({.name = "a", .devices = {5, 6, 6}, .io = "2"});
  // Each device has one digit in the map, and device index 5 is the sixth, hence the last 1.
  EXPECT_EQ(form.Label8Caption(), "000001");
  const Heard map{{Control::Label8, "000001"}};
  // Counts a single entry instead of comparing the whole log, because admitting a process may
  // announce other controls too.
  EXPECT_EQ(std::count(log.heard.begin(), log.heard.end(), map[0]), 1);
  log.heard.clear();
  popupOn("a");
  form.Up1Click();  // the pass finds the same map
  EXPECT_EQ(std::count_if(log.heard.begin(), log.heard.end(),
                          [](const auto& h) { return h.first == Control::Label8; }),
            0);

  // The log is a local object and dies before the fixture's form, so it has to be unregistered
  // before the test ends.
  form.removeObserver(&log);
  form.Label9Click();
  EXPECT_TRUE(log.heard.empty());
}

// ---- With a protocol file -------------------------------------------------

// Reads an INI file into section -> key -> value, keeping nothing else.
std::map<std::string, std::map<std::string, std::string>> readIni(const fs::path& path) {
  // A file that cannot be opened yields an empty map, and the at() calls in the tests then throw.
  std::map<std::string, std::map<std::string, std::string>> ini;
  std::ifstream in(path);
  std::string line, section;
  while (std::getline(in, line)) {
    // getline removes only the line feed, so with CRLF line ends the carriage return would stay in
    // the value and hide the closing bracket of a section.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > 1 && line.front() == '[' && line.back() == ']') {
      section = line.substr(1, line.size() - 2);
    } else if (auto eq = line.find('='); eq != std::string::npos) {
      // Splits at the first equals sign, so a value may contain more of them. A repeated key keeps
      // its last value.
      ini[section][line.substr(0, eq)] = line.substr(eq + 1);
    }
  }
  return ini;
}

class FormProtocolTest : public FormTest {
 protected:
  // The reference dir points into temp, so temp must be declared first.
  TempDir temp;
  const fs::path& dir = temp.path();
};

TEST_F(FormProtocolTest, CountsOfARunEndToEnd) {
  form.SaveDialog1CanClose((dir / "run.log").string());
  EXPECT_EQ(form.Label10Caption(), "...");
  EXPECT_FALSE(form.Label10Click());
  admit({.name = "a", .priority = "3"});
  admit({.name = "b", .priority = "2"});
  admit({.name = "c", .priority = "1"});
  popupOn("b");
  form.Ismenit1Click();
  form.panel.type(Control::Edit2, "4");
  form.Label6Click();
  popupOn("c");
  form.Ydalit1Click();
  form.Label11Click();
  // Closing writes the counters into the Close section, so the file can be read only after this
  // call.
  form.FormCloseQuery();

  auto ini = readIni(dir / "run.log");
  const auto& close = ini["Close"];
  EXPECT_EQ(close.at("process_count"), "3");
  EXPECT_EQ(close.at("process_edit"), "1");
  EXPECT_EQ(close.at("process_del"), "1");
  EXPECT_EQ(close.at("process_end"), "1");
  // Three new processes, the start and end of the edit, one deletion and one end make seven lines,
  // mess0 to mess6.
  EXPECT_EQ(close.at("protocol_mess"), "7");
  EXPECT_EQ(close.at("process_run"), std::to_string(form.counters.process_run));
  const auto& lines = ini["Protocol"];
  ASSERT_EQ(lines.size(), 7u);
  // The stamp in brackets is 20 characters long and the tag takes the next 18, so the comparison
  // stops before the process details.
  EXPECT_EQ(lines.at("mess0").substr(0, 20 + 18),
            std::string("[21.12.2005|9:05:07]") + std::string(tags::NewProc));
  EXPECT_NE(lines.at("mess3").find(tags::StartEditProc), std::string::npos);
  EXPECT_NE(lines.at("mess4").find(tags::EndEditProc), std::string::npos);
  EXPECT_NE(lines.at("mess4").find("name:b   priority:4"), std::string::npos);
  EXPECT_NE(lines.at("mess5").find(tags::DelProc), std::string::npos);
  EXPECT_NE(lines.at("mess6").find(tags::EndProc), std::string::npos);
}

TEST_F(FormProtocolTest, ARefusedWriteStopsTheCommandAndKeepsTheKey) {
  // A regular file stands where the path needs a directory, so opening p.log below it fails
  // whatever rights the user has.
  std::ofstream(dir / "file") << "x";
  const std::string path = (dir / "file" / "p.log").string();
  EXPECT_THROW(form.SaveDialog1CanClose(path), ProtocolError);
  EXPECT_EQ(form.Label10Caption(), "...");

  try {
    // The path is kept although choosing it threw, so the first command that logs a line runs into
    // the same refusal.
    admit({.name = "a"});
    FAIL() << "the write must be refused";
  } catch (const ProtocolError& e) {
    EXPECT_EQ(std::string(e.what()), "Unable to write to " + path);
  }
  EXPECT_EQ(form.counters.protocol_mess, 0);
  EXPECT_EQ(form.counters.process_count, 0);
  EXPECT_EQ(total(), 0u) << "a refused line leaves the command undone";
}

// Each command writes its line before it changes a list, so a refused write
// never leaves a half-done command behind: in editions 3 and 4 a changed row
// left in place could hold a device that the running process holds.
TEST_F(FormProtocolTest, RefusedLinesLeaveEveryCommandUndone) {
  const fs::path sub = dir / "sub";
  fs::create_directory(sub);
  form.SaveDialog1CanClose((sub / "p.log").string());
  admit({.name = "a", .priority = "5", .devices = {0, 6, 6}, .files = {"f", "", ""}, .io = "9"});
  admit({.name = "b", .priority = "4"});
  ASSERT_EQ(names(form.run), std::vector<std::string>{"a"});
  ASSERT_EQ(names(form.available), std::vector<std::string>{"b"});
  popupOn("b");
  form.Ismenit1Click();
  ASSERT_TRUE(form.editedRow);
  // The pending change asks for the device that the running "a" holds. Applied only in part, it
  // would leave two processes with one device.
  fill({.name = "b", .priority = "4", .devices = {0, 6, 6}, .files = {"g", "", ""}, .io = "9"});

  fs::remove_all(sub);
  // Replacing the directory with a file works because the form opens the path anew for each line;
  // a stream held open could go on writing.
  std::ofstream(sub) << "now a file";  // every write is refused from here on
  // Flattens captions and sub-items of all lists into one text, with a mark after each list, so a
  // row that merely moved also shows as a difference.
  const auto snapshot = [&] {
    std::string out;
    for (const RowList* list : {&form.run, &form.available, &form.away}) {
      for (std::size_t i = 0; i < list->count(); ++i) {
        out += list->item(i)->caption();
        for (const auto& t : list->item(i)->subItems()) out += "|" + t;
        out += "\n";
      }
      out += "--\n";
    }
    return out;
  };
  const std::string before = snapshot();
  EXPECT_THROW(form.Label6Click(), ProtocolError);  // the change
  EXPECT_EQ(snapshot(), before);
  EXPECT_TRUE(form.editedRow) << "the change is still pending";
  EXPECT_EQ(form.counters.process_edit, 0);

  // The refused click kept the change pending, so it is dropped by hand before the other commands
  // are tried.
  form.editedRow.reset();
  popupOn("b");
  EXPECT_THROW(form.Up1Click(), ProtocolError);
  EXPECT_EQ(snapshot(), before);
  popupOn("b");
  EXPECT_THROW(form.Ismenit1Click(), ProtocolError);
  EXPECT_FALSE(form.editedRow) << "no change starts";
  popupOn("b");
  EXPECT_THROW(form.Ydalit1Click(), ProtocolError);
  EXPECT_THROW(form.Label11Click(), ProtocolError);
  EXPECT_EQ(snapshot(), before);
  // Lines are counted only once written, so none of the five refused commands adds to the number.
  EXPECT_EQ(form.counters.protocol_mess, 3) << "two new processes and the start of the change";
}

}  // namespace
}  // namespace procsim
