// SPDX-License-Identifier: GPL-3.0-or-later
// The protocol: row and event lines, the header of each
// edition, the snapshot, event lines and their counter, the closing summary and
// the file choice.

#include "protocol/protocol.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/event_tags.h"
#include "protocol/author.h"
#include "test_util.h"

namespace procsim {
namespace {

using namespace procsim::testing;
using Strings = std::vector<std::string>;

// The panel's start values: name "proces", priority 0, memory 512, no devices.
const Strings kStartValues = {"proces", "0", "512", " ", "", " ", "", " ", ""};

// The sub-items come in a fixed order: name, priority, memory, then three pairs of device and file
// name. A tenth, the in/out count, may follow. The returned reference is the list's own row, so
// the list must outlive every use of it.
ProcessRow& addRow(RowList& list, const std::string& caption, const Strings& subItems) {
  ProcessRow& row = list.add();
  row.setSubItems(subItems);
  row.setCaption(caption);
  return row;
}

// One edition's protocol with its lists, counters and a fixed clock.
struct Harness {
  // Members are built in the order they are declared, not in the order of this list. The counters,
  // lists and clock therefore stand above the protocol: they exist before it is given them and are
  // destroyed after it. Tests change them between calls, and the protocol sees the new values in
  // its next write.
  explicit Harness(const Edition& e)
      : edition(e), protocol(e, counters, ListsView{away, available, run}, clock) {}
  const Edition& edition;
  EventCounters counters;
  RowList away{"away"};
  RowList available{"available"};
  RowList run{"run"};
  FixedDateTime clock{"21.12.2005", "9:05:07"};
  Protocol protocol;
};

const Edition* const kEditions[] = {&kEdition1, &kEdition2, &kEdition3, &kEdition4};

// ---- Row lines and event lines ------------------------------------------

TEST(ProtocolLines, TheEventLineOfThePanelsStartValues) {
  RowList list("away");
  const ProcessRow& row = addRow(list, "FF0200", kStartValues);
  // The event line is the date and time in brackets, the tag, three spaces and the row's text. In
  // the literals below each pair of backslashes stands for one character, so four of them are the
  // two backslashes of the tag.
  const std::string line = eventLine("21.12.2005", "9:05:07", tags::NewProc, row);
  EXPECT_EQ(line,
            "[21.12.2005|9:05:07]NewProc:\\\\           ID:FF0200   name:proces   priority:0   "
            "mem:512   device1: ()   device2: ()   device3: ()");
  // Eleven spaces after the two backslashes: the tag's eight and the three of "   ID:".
  EXPECT_NE(line.find("NewProc:\\\\" + std::string(11, ' ') + "ID:"), std::string::npos);
  EXPECT_EQ(line.find("NewProc:\\\\" + std::string(12, ' ')), std::string::npos);
}

// A snapshot line is the row's text alone, with no time, tag or leading spaces. An unused device
// is a single blank with an empty file name, so "device1:" is followed by the blank and then "()",
// which gives "device1: ()".
TEST(ProtocolLines, TheSnapshotLineOfThePanelsStartValues) {
  RowList list("away");
  const ProcessRow& row = addRow(list, "FF0200", kStartValues);
  EXPECT_EQ(
      rowLine(row),
      "ID:FF0200   name:proces   priority:0   mem:512   device1: ()   device2: ()   device3: ()");
}

// The parentheses are written whether or not there is a file name: DISK0 with a.dat gives
// "DISK0(a.dat)", while PRINT with an empty name gives "PRINT()". The blank in "device3: ()" is
// the device's own value, not a separator.
TEST(ProtocolLines, AStorageDeviceShowsItsFileName) {
  RowList list("away");
  const ProcessRow& row =
      addRow(list, "FA0010", {"p", "5", "16", "DISK0", "a.dat", "PRINT", "", " ", ""});
  const std::string end = "device1:DISK0(a.dat)   device2:PRINT()   device3: ()";
  const std::string line = rowLine(row);
  // Sizes are unsigned, so a line shorter than the expected end would make the subtraction below
  // wrap round to a huge offset and substr throw. The fatal check stops the test before that.
  ASSERT_GE(line.size(), end.size());
  EXPECT_EQ(line.substr(line.size() - end.size()), end);
  EXPECT_EQ(line, "ID:FA0010   name:p   priority:5   mem:16   " + end);
  const std::string event = eventLine("d", "t", tags::DelProc, row);
  EXPECT_EQ(event.substr(event.size() - end.size()), end);
}

TEST(ProtocolLines, EditionOneCaptionHoldsOnlyThePriorityDigits) {
  RowList list("away");
  const ProcessRow& row = addRow(list, "FF", kStartValues);
  // Thirteen is the length of "ID:FF   name:", that is 5 + 3 + 5. In the event line the same piece
  // has three spaces before it, which makes 16, after the 5 characters of "[d|t]" and the 18 of
  // the tag.
  EXPECT_EQ(rowLine(row).substr(0, 13), "ID:FF   name:");
  EXPECT_EQ(eventLine("d", "t", tags::EndProc, row).substr(0, 5 + 18 + 16),
            "[d|t]EndProc:\\\\           ID:FF   name:");
}

// The start values hold nine sub-items, and the tenth added here is the in/out count. Two rows
// that differ in it alone must give the same text. The first row is still used after the second is
// added, so the test also relies on a row staying where it is while its list grows.
TEST(ProtocolLines, TheInOutCountLeavesNoTrace) {
  RowList list("away");
  Strings withCount = kStartValues;
  withCount.push_back("7");
  const ProcessRow& a = addRow(list, "FF0200", kStartValues);
  const ProcessRow& b = addRow(list, "FF0200", withCount);
  EXPECT_EQ(rowLine(a), rowLine(b));
  EXPECT_EQ(eventLine("d", "t", tags::NewProc, a), eventLine("d", "t", tags::NewProc, b));
}

// Nothing is escaped or quoted: a name may hold the same blanks, parentheses, brackets and equals
// signs that shape the line. A reader therefore cannot split a line reliably at those characters.
TEST(ProtocolLines, TextsAreWrittenUnchanged) {
  RowList list("away");
  const ProcessRow& row =
      addRow(list, "FF0200", {"a b=(c)]", "0", "512", "DISK1", "x y=z.dat", " ", "", " ", ""});
  EXPECT_EQ(rowLine(row),
            "ID:FF0200   name:a b=(c)]   priority:0   mem:512   device1:DISK1(x y=z.dat)   "
            "device2: ()   device3: ()");
}

// The tags are padded to one width so that the row's text starts in the same column after any of
// them. "NewProc:" and two backslashes make 10 characters, so that tag carries eight spaces. A new
// tag has to keep the width, which other tests here count on.
TEST(ProtocolLines, EveryTagHasEighteenCharacters) {
  for (std::string_view tag : {tags::NewProc, tags::EndEditProc, tags::StartEditProc, tags::DelProc,
                               tags::UpPriotitet, tags::DownPriotitet, tags::EndProc}) {
    EXPECT_EQ(tag.size(), 18u) << tag;
    EXPECT_NE(tag.find(":\\\\"), std::string_view::npos) << tag;
  }
}

// ---- The file choice ----------------------------------------------------

class ProtocolTest : public TempDirTest {};

// The choice is made once for each protocol. Until a name is confirmed the label keeps the
// edition's caption and a click asks for the dialog. An empty name leaves that state as it was.
// After a real name the caption is "..." and a click returns false.
TEST_F(ProtocolTest, CaptionAndChoiceInEveryEdition) {
  for (const Edition* e : kEditions) {
    SCOPED_TRACE(e->number);
    Harness h(*e);
    EXPECT_EQ(h.protocol.Label10Caption(), e->number == 1 ? "протокол" : "Protocol");
    EXPECT_TRUE(h.protocol.Label10Click()) << "the dialog is shown";
    EXPECT_FALSE(h.protocol.isOpen());
    EXPECT_EQ(h.protocol.SaveDialog1FileName(), "");

    h.protocol.SaveDialog1CanClose("");  // an empty name: nothing
    EXPECT_EQ(h.protocol.Label10Caption(), e->number == 1 ? "протокол" : "Protocol");
    EXPECT_FALSE(h.protocol.isOpen());

    const std::string p = path("edition" + std::to_string(e->number));
    h.protocol.SaveDialog1CanClose(p);
    EXPECT_EQ(h.protocol.Label10Caption(), "...");
    EXPECT_FALSE(h.protocol.Label10Click()) << "nothing any more";
    EXPECT_TRUE(h.protocol.isOpen());
    EXPECT_EQ(h.protocol.protocolFile()->path(), p);
    EXPECT_EQ(h.protocol.SaveDialog1FileName(), p);
    EXPECT_TRUE(fs::is_regular_file(p));
  }
}

TEST_F(ProtocolTest, HeaderKeysOrderAndValuesOfEachEdition) {
  const Strings eight = {"autor_name", "autor_team",    "autor_group",   "lab_version",
                         "lab_type",   "protocol_name", "protocol_date", "protocol_time"};
  // The longer header puts four contact keys between the group and the version, and the rest keeps
  // its order. The key names are compared as whole lists, so a key that is missing, extra or out
  // of place fails the test.
  const Strings twelve = {"autor_name", "autor_team",    "autor_group",   "autor_icq",
                          "autor_mail", "autor_oldurl",  "autor_tmpurl",  "lab_version",
                          "lab_type",   "protocol_name", "protocol_date", "protocol_time"};
  struct Row {
    const Edition* edition;
    const Strings* keys;
    const char* version;
  };
  // Editions three and four write the same version text, so the version in a file does not tell
  // those two apart.
  const Row table[] = {{&kEdition1, &eight, "1.0.0.1"},
                       {&kEdition2, &eight, "1.0.0.2"},
                       {&kEdition3, &twelve, "1.0.0.4"},
                       {&kEdition4, &twelve, "1.0.0.4"}};
  for (const Row& r : table) {
    SCOPED_TRACE(r.edition->number);
    Harness h(*r.edition);
    const std::string p = path("header" + std::to_string(r.edition->number));  // no extension
    h.protocol.SaveDialog1CanClose(p);
    const auto ini = parseIni(readFile(p));
    ASSERT_EQ(sectionNames(ini), Strings{"Orvex"});
    EXPECT_EQ(ini[0].keyNames(), *r.keys);
    const IniSection& s = ini[0];
    EXPECT_EQ(*s.value("autor_name"), "Drimble");
    EXPECT_EQ(*s.value("autor_team"), "Brenwick");
    EXPECT_EQ(*s.value("autor_group"), author::group);
    EXPECT_FALSE(s.value("autor_group")->empty());
    // This compares addresses: the table points at one of the two key lists above, so it picks out
    // the editions with the longer header.
    if (r.keys == &twelve) {
      EXPECT_EQ(*s.value("autor_icq"), author::icq);
      EXPECT_EQ(*s.value("autor_mail"), author::mail);
      EXPECT_EQ(*s.value("autor_oldurl"), author::oldurl);
      EXPECT_EQ(*s.value("autor_tmpurl"), author::tmpurl);
    }
    EXPECT_EQ(*s.value("lab_version"), r.version);
    EXPECT_EQ(*s.value("lab_type"), "module.OS");
    EXPECT_EQ(*s.value("protocol_name"), p);
    EXPECT_EQ(*s.value("protocol_date"), "21.12.2005");
    EXPECT_EQ(*s.value("protocol_time"), "9:05:07");
  }
}

// One run through header, snapshot, event line and summary, compared as a whole text, so that
// blank lines and the order of sections are checked too. The running row must be in its list
// before the file is chosen, because edition one takes its snapshot at that moment.
TEST_F(ProtocolTest, AWholeFileOfEditionOne) {
  Harness h(kEdition1);
  addRow(h.run, "FB", {"r", "4", "100", " ", "", " ", "", " ", ""});
  h.counters.process_count = 1;
  h.counters.process_run = 1;
  const std::string p = path("run.log");
  h.protocol.SaveDialog1CanClose(p);
  RowList list("away");
  h.protocol.writeEvent(tags::NewProc, addRow(list, "FF", kStartValues));
  // Moving the clock here shows that each part takes the time of its own writing: the header and
  // mess0 keep 21.12.2005, and the summary gets 22.12.2005.
  h.clock.set("22.12.2005", "10:00:00");
  h.protocol.FormCloseQuery();
  EXPECT_EQ(
      readFile(p),
      "[Orvex]\n"
      "autor_name=Drimble\n"
      "autor_team=Brenwick\n"
      "autor_group=" +
          std::string(author::group) +
          "\n"
          "lab_version=1.0.0.1\n"
          "lab_type=module.OS\n"
          "protocol_name=" +
          p +
          "\n"
          "protocol_date=21.12.2005\n"
          "protocol_time=9:05:07\n"
          "\n"
          "[inStart]\n"
          "run=ID:FB   name:r   priority:4   mem:100   device1: ()   device2: ()   device3: ()\n"
          "\n"
          "[Protocol]\n"
          "mess0=[21.12.2005|9:05:07]NewProc:\\\\           ID:FF   name:proces   priority:0   "
          "mem:512   device1: ()   device2: ()   device3: ()\n"
          "\n"
          "[Close]\n"
          "process_run=1\n"
          "process_count=1\n"
          "process_edit=0\n"
          "process_del=0\n"
          "process_end=0\n"
          "protocol_mess=1\n"
          "protocol_date=22.12.2005\n"
          "protocol_time=10:00:00\n");
}

// Setting keys leaves the other lines of a text in place, so without the deletion old_key and the
// old "Protocol" section would survive into the new protocol. The list of sections shows that both
// the old events and the old summary are gone.
TEST_F(ProtocolTest, AnExistingFileIsDeletedFirst) {
  const std::string p = path("old.log");
  writeFile(p, "[Orvex]\nold_key=1\n[Protocol]\nmess0=old\n[Close]\nprocess_run=99\n");
  Harness h(kEdition4);
  h.protocol.SaveDialog1CanClose(p);
  h.protocol.FormCloseQuery();
  const auto ini = parseIni(readFile(p));
  EXPECT_EQ(sectionNames(ini), (Strings{"Orvex", "Close"}));
  EXPECT_EQ(ini[0].value("old_key"), nullptr);
  EXPECT_EQ(*ini[1].value("process_run"), "0");
}

// The link itself is removed and a new regular file takes its name. Writing through the link
// instead would put the protocol into keep.log and destroy its text.
TEST_F(ProtocolTest, ASymbolicLinkIsDeletedNotTheFileItPointsTo) {
  const std::string keep = path("keep.log");
  writeFile(keep, "precious\n");
  const std::string p = path("link.log");
  fs::create_symlink(keep, p);
  Harness h(kEdition2);
  h.protocol.SaveDialog1CanClose(p);
  EXPECT_FALSE(fs::is_symlink(p));
  EXPECT_TRUE(fs::is_regular_file(p));
  EXPECT_EQ(readFile(keep), "precious\n");
  EXPECT_EQ(parseIni(readFile(p))[0].name, "Orvex");
}

// The failure is thrown to the caller, yet the choice stands: the caption is "..." and the
// protocol counts as open, just as after any other refused header. The folder and what is in it
// stay as they were.
TEST_F(ProtocolTest, AFolderIsNeverDeleted) {
  const std::string p = path("folder");
  fs::create_directory(p);
  writeFile(path("folder/inside"), "x");
  Harness h(kEdition1);
  EXPECT_THROW(h.protocol.SaveDialog1CanClose(p), ProtocolError);
  EXPECT_TRUE(fs::is_directory(p));
  EXPECT_EQ(readFile(path("folder/inside")), "x");
  EXPECT_EQ(h.protocol.Label10Caption(), "...");
  EXPECT_TRUE(h.protocol.isOpen());
}

// An ordinary open of a FIFO for writing waits until some reader opens the other end. The write
// must fail instead of waiting, or the window would hang here, and the node must still be a FIFO
// afterwards.
TEST_F(ProtocolTest, AFifoIsNeverDeleted) {
  const std::string p = path("fifo");
  ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0);
  Harness h(kEdition3);
  EXPECT_THROW(h.protocol.SaveDialog1CanClose(p), ProtocolError) << "no reader: refused at once";
  EXPECT_TRUE(S_ISFIFO(lstatOf(p).st_mode));
}

TEST_F(ProtocolTest, ASocketIsNeverDeleted) {
  const std::string p = path("sock");
  const BoundSocket socket(p);
  ASSERT_TRUE(socket.ok());
  Harness h(kEdition4);
  EXPECT_THROW(h.protocol.SaveDialog1CanClose(p), ProtocolError);
  EXPECT_TRUE(S_ISSOCK(lstatOf(p).st_mode));
}

// A device node of our own in the test's folder (the null device), never a
// system one: the file choice deletes what it is given where it may.
TEST_F(ProtocolTest, ADeviceNodeIsNeverDeletedNorTurnedIntoAFile) {
  const std::string p = path("null");
  // Making a device node needs a privilege that many test runs lack, so a refusal skips the test
  // and does not fail it. Numbers 1 and 3 are the null device on Linux.
  if (::mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
    GTEST_SKIP() << "cannot make a device node here: " << std::strerror(errno);
  // A file system mounted without device support lets the node be made but not opened. Trying it
  // first keeps that case from looking like a failure of the protocol.
  if (const int fd = ::open(p.c_str(), O_WRONLY); fd >= 0)
    ::close(fd);
  else
    GTEST_SKIP() << "device nodes do not open here (nodev): " << std::strerror(errno);
  Harness h(kEdition2);
  h.protocol.SaveDialog1CanClose(p);  // the null device takes the header
  RowList list("away");
  h.protocol.writeEvent(tags::NewProc, addRow(list, "FF0200", kStartValues));
  h.protocol.FormCloseQuery();
  // The null device accepts the writes but gives nothing back when read, so the second summary
  // sets keys that cannot be found again. That path must not replace the node with a regular file
  // either. The device numbers are checked below as well as the type.
  h.protocol.FormCloseQuery();
  EXPECT_TRUE(S_ISCHR(lstatOf(p).st_mode));
  EXPECT_EQ(lstatOf(p).st_rdev, makedev(1, 3));
}

// The second name is ignored without an error: no file is made for it, and the dialog's name stays
// the first one.
TEST_F(ProtocolTest, ASecondConfirmationChangesNothing) {
  Harness h(kEdition4);
  const std::string first = path("first.log");
  h.protocol.SaveDialog1CanClose(first);
  const std::string second = path("second.log");
  h.protocol.SaveDialog1CanClose(second);
  EXPECT_EQ(h.protocol.SaveDialog1FileName(), first);
  EXPECT_FALSE(fs::exists(second));
  EXPECT_TRUE(fs::exists(first));
}

TEST_F(ProtocolTest, ARefusedHeaderLeavesTheChoiceSet) {
  writeFile(path("file"), "x");
  // The path goes through a regular file as if it were a folder, so no file can be opened there.
  // This refuses the write without depending on permissions, which would not stop a test run as
  // root.
  const std::string p = path("file/p.log");
  Harness h(kEdition1);
  try {
    h.protocol.SaveDialog1CanClose(p);
    // FAIL records the failure and returns from the test, so it is not caught below and the later
    // checks run only after a real refusal.
    FAIL() << "the header write must be refused";
  } catch (const ProtocolError& e) { EXPECT_EQ(std::string(e.what()), "Unable to write to " + p); }
  EXPECT_EQ(h.protocol.Label10Caption(), "...");
  EXPECT_TRUE(h.protocol.isOpen());
  EXPECT_EQ(h.protocol.SaveDialog1FileName(), p);
  EXPECT_FALSE(h.protocol.Label10Click());
  // Every later line is attempted, and refused likewise.
  RowList list("away");
  EXPECT_THROW(h.protocol.writeEvent(tags::NewProc, addRow(list, "FF", kStartValues)),
               ProtocolError);
  // A refused line is not counted, so the number in the file's key and the counter cannot drift
  // apart.
  EXPECT_EQ(h.counters.protocol_mess, 0);
  EXPECT_THROW(h.protocol.FormCloseQuery(), ProtocolError);
  EXPECT_EQ(readFile(path("file")), "x");
}

// ---- The snapshot -----------------------------------------------------------

TEST_F(ProtocolTest, NoSnapshotSectionWhenAllListsAreEmpty) {
  // Only editions one and two are tried, since the others take no snapshot when the file is
  // chosen. A section appears with its first key, so empty lists leave no "[inStart]" header
  // behind.
  for (const Edition* e : {&kEdition1, &kEdition2}) {
    Harness h(*e);
    const std::string p = path("empty" + std::to_string(e->number));
    h.protocol.SaveDialog1CanClose(p);
    EXPECT_EQ(sectionNames(parseIni(readFile(p))), Strings{"Orvex"});
  }
}

TEST_F(ProtocolTest, SnapshotWithOnlyARunningProcess) {
  for (const Edition* e : {&kEdition1, &kEdition2}) {
    Harness h(*e);
    addRow(h.run, "FF0200", kStartValues);
    const std::string p = path("run" + std::to_string(e->number));
    h.protocol.SaveDialog1CanClose(p);
    const auto ini = parseIni(readFile(p));
    ASSERT_EQ(sectionNames(ini), (Strings{"Orvex", "inStart"}));
    EXPECT_EQ(ini[1].keyNames(), Strings{"run"});
    EXPECT_EQ(*ini[1].value("run"), rowLine(*h.run.item(0)));
  }
}

TEST_F(ProtocolTest, SnapshotWithTwoWaitingAndOneRunning) {
  Harness h(kEdition2);
  addRow(h.run, "FA0100", {"r", "5", "256", " ", "", " ", "", " ", ""});
  // The rows are added in the reverse of their sorted order: caption FC0010 sorts before FE0010,
  // so w1 becomes away0 although it was added second. The snapshot numbers rows by their place in
  // the list, not by when they were added.
  addRow(h.away, "FE0010", {"w2", "1", "16", "DISK0", "b.dat", " ", "", " ", ""});
  addRow(h.away, "FC0010", {"w1", "3", "16", "DISK0", "a.dat", " ", "", " ", ""});
  const std::string p = path("two.log");
  h.protocol.SaveDialog1CanClose(p);
  const auto ini = parseIni(readFile(p));
  ASSERT_EQ(sectionNames(ini), (Strings{"Orvex", "inStart"}));
  EXPECT_EQ(ini[1].keyNames(), (Strings{"run", "away0", "away1"}));
  EXPECT_EQ(*ini[1].value("away0"), rowLine(*h.away.item(0)));
  EXPECT_NE(ini[1].value("away0")->find("name:w1"), std::string::npos) << "the list's sorted order";
  EXPECT_NE(ini[1].value("away1")->find("name:w2"), std::string::npos);
}

TEST_F(ProtocolTest, SnapshotOfAllThreeListsInOrder) {
  Harness h(kEdition1);
  // Twelve rows with captions F0 to FB take the index to two digits. The keys must run available9,
  // available10, available11 as numbers do, not in alphabetical order. Index 10 picks the letter
  // A, so available10 is the row with caption FA.
  for (int i = 0; i < 12; ++i)
    addRow(h.available, "F" + std::string(1, "0123456789AB"[i]), kStartValues);
  for (int i = 0; i < 3; ++i) addRow(h.away, "E" + std::to_string(i), kStartValues);
  addRow(h.run, "00", kStartValues);
  const std::string p = path("all.log");
  h.protocol.SaveDialog1CanClose(p);
  const auto ini = parseIni(readFile(p));
  Strings keys = {"run"};
  for (int i = 0; i < 12; ++i) keys.push_back("available" + std::to_string(i));
  for (int i = 0; i < 3; ++i) keys.push_back("away" + std::to_string(i));
  ASSERT_EQ(ini.size(), 2u);
  EXPECT_EQ(ini[1].keyNames(), keys);
  EXPECT_EQ(*ini[1].value("available10"), rowLine(*h.available.item(10)));
}

// In these editions choosing the file writes the header alone, though the lists already hold rows.
// The snapshot comes only from calling _write_start directly, and that call does nothing while no
// file is chosen.
TEST_F(ProtocolTest, EditionsThreeAndFourTakeNoSnapshotButHaveWriteStart) {
  for (const Edition* e : {&kEdition3, &kEdition4}) {
    Harness h(*e);
    h.protocol._write_start();  // no file yet: nothing
    addRow(h.run, "FF0200", kStartValues);
    addRow(h.available, "FE0200", kStartValues);
    const std::string p = path("snap" + std::to_string(e->number));
    h.protocol.SaveDialog1CanClose(p);
    EXPECT_EQ(sectionNames(parseIni(readFile(p))), Strings{"Orvex"});
    h.protocol._write_start();
    const auto ini = parseIni(readFile(p));
    ASSERT_EQ(sectionNames(ini), (Strings{"Orvex", "inStart"}));
    EXPECT_EQ(ini[1].keyNames(), (Strings{"run", "available0"}));
  }
}

// ---- Event lines ----------------------------------------------------------------

TEST_F(ProtocolTest, NoFileNoLineAndNoCount) {
  Harness h(kEdition4);
  RowList list("away");
  h.protocol.writeEvent(tags::NewProc, addRow(list, "FF0200", kStartValues));
  h.protocol.FormCloseQuery();
  h.protocol._write_protocol_header();
  h.protocol._write_start();
  EXPECT_EQ(h.counters.protocol_mess, 0);
  EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(ProtocolTest, TheFirstLineOfAFileIsMessZero) {
  Harness h(kEdition2);
  const std::string p = path("p.log");
  h.protocol.SaveDialog1CanClose(p);
  RowList list("away");
  h.protocol.writeEvent(tags::NewProc, addRow(list, "FF0200", kStartValues));
  const auto ini = parseIni(readFile(p));
  ASSERT_EQ(sectionNames(ini), (Strings{"Orvex", "Protocol"}));
  EXPECT_EQ(ini[1].keyNames(), Strings{"mess0"});
  EXPECT_EQ(*ini[1].value("mess0"),
            "[21.12.2005|9:05:07]NewProc:\\\\           ID:FF0200   name:proces   priority:0   "
            "mem:512   device1: ()   device2: ()   device3: ()");
  // The key uses the count from before the write, and the count goes up afterwards: 0 gives mess0
  // and leaves 1.
  EXPECT_EQ(h.counters.protocol_mess, 1);
}

TEST_F(ProtocolTest, AfterKLinesTheLastKeyIsKMinusOne) {
  Harness h(kEdition4);
  const std::string p = path("p.log");
  h.protocol.SaveDialog1CanClose(p);
  RowList list("away");
  const ProcessRow& row = addRow(list, "FF0200", kStartValues);
  const int k = 1000;
  for (int i = 0; i < k; ++i) {
    h.clock.set("21.12.2005", "9:05:" + std::to_string(i % 60));
    h.protocol.writeEvent(i % 2 ? tags::DelProc : tags::NewProc, row);
  }
  h.protocol.FormCloseQuery();
  const auto ini = parseIni(readFile(p));
  const IniSection* lines = findSection(ini, "Protocol");
  ASSERT_NE(lines, nullptr);
  ASSERT_EQ(lines->keys.size(), static_cast<std::size_t>(k));
  EXPECT_EQ(lines->keys.front().first, "mess0");
  EXPECT_EQ(lines->keys.back().first, "mess" + std::to_string(k - 1));
  EXPECT_EQ(lines->keys[61].second.substr(0, 19), "[21.12.2005|9:05:1]");
  EXPECT_EQ(*findSection(ini, "Close")->value("protocol_mess"), std::to_string(k));
  const auto* file = dynamic_cast<const IniFile*>(h.protocol.protocolFile());
  ASSERT_NE(file, nullptr) << "the default store is the file";
  // Going back to read the file for each line would make the cost of a line grow with the length
  // of the protocol. Zero reads after 1000 lines and a summary shows that the end of the text is
  // known from memory.
  EXPECT_EQ(file->stats().reads, 0u) << "every line an append";
}

TEST_F(ProtocolTest, ARefusedLineKeepsTheCountAndTheKey) {
  Harness h(kEdition4);
  const std::string p = path("p.log");
  h.protocol.SaveDialog1CanClose(p);
  RowList list("away");
  const ProcessRow& row = addRow(list, "FF0200", kStartValues);
  h.protocol.writeEvent(tags::NewProc, row);
  const std::string before = readFile(p);
  {
    // The limit is the file's present size, so not one more byte fits. It holds until the end of
    // this block, and the write after the block has to succeed.
    FileSizeLimit full(before.size());  // a full disk
    ASSERT_TRUE(full.ok());
    try {
      h.protocol.writeEvent(tags::DelProc, row);
      FAIL() << "the line must be refused";
    } catch (const ProtocolError& e) {
      EXPECT_EQ(std::string(e.what()), "Unable to write to " + p);
    }
  }
  EXPECT_EQ(h.counters.protocol_mess, 1);
  EXPECT_EQ(readFile(p), before);
  // The refused line used up no number, so this one becomes mess1 and the keys have no gap.
  h.protocol.writeEvent(tags::EndProc, row);
  const auto ini = parseIni(readFile(p));
  EXPECT_EQ(findSection(ini, "Protocol")->keyNames(), (Strings{"mess0", "mess1"}));
  EXPECT_NE(findSection(ini, "Protocol")->value("mess1")->find("EndProc"), std::string::npos);
  EXPECT_EQ(h.counters.protocol_mess, 2);
}

// ---- The closing summary ----------------------------------------------------

TEST_F(ProtocolTest, NoFileNoSummary) {
  Harness h(kEdition1);
  h.protocol.FormCloseQuery();
  EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(ProtocolTest, NoEventAfterTheChoiceNoProtocolSectionAndMessZero) {
  Harness h(kEdition3);
  // The process counters cover the whole session, so commands given before the file was chosen are
  // in the summary. The message counter covers lines written to the file, which is why it is 0
  // here.
  h.counters.process_count = 2;  // commands before the choice count in "Close"
  h.counters.process_run = 2;
  h.counters.process_del = 1;
  const std::string p = path("p.log");
  h.protocol.SaveDialog1CanClose(p);
  h.protocol.FormCloseQuery();
  const auto ini = parseIni(readFile(p));
  ASSERT_EQ(sectionNames(ini), (Strings{"Orvex", "Close"}));
  EXPECT_EQ(ini[1].keyNames(),
            (Strings{"process_run", "process_count", "process_edit", "process_del", "process_end",
                     "protocol_mess", "protocol_date", "protocol_time"}));
  EXPECT_EQ(*ini[1].value("process_count"), "2");
  EXPECT_EQ(*ini[1].value("process_run"), "2");
  EXPECT_EQ(*ini[1].value("process_del"), "1");
  EXPECT_EQ(*ini[1].value("protocol_mess"), "0");
}

// Three admitted, one changed, one deleted, one ended, the protocol
// chosen before the first of them: seven lines.
TEST_F(ProtocolTest, CountsOfThreeAdmittedOneChangedDeletedEnded) {
  // An edit writes two lines, its start and its end, but counts once. The lines are therefore 3 +
  // 2 + 1 + 1 = 7, against 3, 1, 1 and 1 in the process counters. Writing an event raises the
  // message counter itself and leaves the process counters to the caller.
  Harness h(kEdition4);
  const std::string p = path("p.log");
  h.protocol.SaveDialog1CanClose(p);
  RowList list("away");
  const ProcessRow& row = addRow(list, "FF0200", kStartValues);
  // Each command writes its line, then counts (as the handlers do).
  for (int i = 0; i < 3; ++i) {
    h.protocol.writeEvent(tags::NewProc, row);
    EventCounters::bump(h.counters.process_count);
  }
  h.protocol.writeEvent(tags::StartEditProc, row);
  h.protocol.writeEvent(tags::EndEditProc, row);
  EventCounters::bump(h.counters.process_edit);
  h.protocol.writeEvent(tags::DelProc, row);
  EventCounters::bump(h.counters.process_del);
  h.protocol.writeEvent(tags::EndProc, row);
  EventCounters::bump(h.counters.process_end);
  h.protocol.FormCloseQuery();
  const auto ini = parseIni(readFile(p));
  const IniSection& close = *findSection(ini, "Close");
  EXPECT_EQ(*close.value("process_count"), "3");
  EXPECT_EQ(*close.value("process_edit"), "1");
  EXPECT_EQ(*close.value("process_del"), "1");
  EXPECT_EQ(*close.value("process_end"), "1");
  EXPECT_EQ(*close.value("protocol_mess"), "7");
  EXPECT_EQ(findSection(ini, "Protocol")->keys.size(), 7u);
}

TEST_F(ProtocolTest, TheSummaryWrittenTwiceIsRewrittenInPlace) {
  Harness h(kEdition4);
  const std::string p = path("p.log");
  h.protocol.SaveDialog1CanClose(p);
  RowList list("away");
  h.protocol.writeEvent(tags::NewProc, addRow(list, "FF0200", kStartValues));
  h.counters.process_count = 1;
  h.protocol.FormCloseQuery();  // a log-off that another program refuses
  const std::string first = readFile(p);
  h.counters.process_count = 2;
  h.counters.process_end = 1;
  // "Close" is now the last section, so this line cannot simply be appended: it has to go in at
  // the end of "Protocol", ahead of the summary.
  h.protocol.writeEvent(tags::EndProc, *list.item(0));
  h.clock.set("22.12.2005", "0:00:01");
  // The same eight keys are set again, each on its own line, so the section neither grows nor
  // appears twice. The values are those of this moment: the count goes from 1 to 2, the messages
  // likewise, and the date and time follow the clock.
  h.protocol.FormCloseQuery();  // the normal close
  const std::string second = readFile(p);
  const auto ini = parseIni(second);
  EXPECT_EQ(sectionNames(ini), (Strings{"Orvex", "Protocol", "Close"}));
  const IniSection& close = ini[2];
  EXPECT_EQ(close.keyNames(),
            (Strings{"process_run", "process_count", "process_edit", "process_del", "process_end",
                     "protocol_mess", "protocol_date", "protocol_time"}));
  EXPECT_EQ(*close.value("process_count"), "2");
  EXPECT_EQ(*close.value("process_end"), "1");
  EXPECT_EQ(*close.value("protocol_mess"), "2");
  EXPECT_EQ(*close.value("protocol_date"), "22.12.2005");
  EXPECT_EQ(*close.value("protocol_time"), "0:00:01");
  // The line written after the first summary belongs to "Protocol", before "Close".
  EXPECT_EQ(ini[1].keyNames(), (Strings{"mess0", "mess1"}));
  // The header is untouched by both.
  EXPECT_EQ(second.substr(0, second.find("[Protocol]")), first.substr(0, first.find("[Protocol]")));
}

}  // namespace
}  // namespace procsim
