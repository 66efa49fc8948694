// SPDX-License-Identifier: GPL-3.0-or-later
// The profile writer: its six properties, appends without
// rewrites, files of any content, files changed by others, links, devices and
// refused writes.

#include "protocol/ini_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "protocol/ini_text.h"
#include "protocol/memory_profile.h"
#include "test_util.h"
#include "tests/protocol/ini_write_cases.h"

namespace procsim {
namespace {

using namespace procsim::testing;

class IniFileTest : public TempDirTest {};

// ---- The six properties ---------------------------------------------------

TEST_F(IniFileTest, CreatingTheObjectTouchesNoFileAndTheFirstWriteCreatesIt) {
  const std::string p = path("p.log");
  IniFile ini(p);
  EXPECT_EQ(ini.path(), p);
  EXPECT_FALSE(fs::exists(p));
  ini.WriteString("Orvex", "autor_name", "Drimble");
  EXPECT_EQ(readFile(p), "[Orvex]\nautor_name=Drimble\n");
}

// The text model's table, through the file and through the memory: from the
// table's text, one write makes the table's text after.
TEST_F(IniFileTest, EachWriteOfTheTextModelsTableMakesItsText) {
  int n = 0;
  for (const WriteCase& c : oneKeyWrites()) {
    const std::string p = path("case" + std::to_string(n++) + ".ini");
    if (!c.before.empty()) writeFile(p, c.before);  // else the write makes the file
    IniFile ini(p);
    ini.WriteString(c.section, c.key, c.value);
    EXPECT_EQ(showLineEnds(readFile(p)), showLineEnds(c.after)) << c.what;
    MemoryProfile memory(p, c.before);
    memory.WriteString(c.section, c.key, c.value);
    EXPECT_EQ(showLineEnds(memory.text()), showLineEnds(c.after)) << c.what;
  }
}

// All the table's writes one after the other on one file, appends and
// rewrites mixed: after each, the text that the model makes.
TEST_F(IniFileTest, TheTablesWritesInARowMakeTheModelsText) {
  const std::string p = path("row.ini");
  IniFile ini(p);
  MemoryProfile memory(p);
  std::string model;
  for (const WriteCase& c : oneKeyWrites()) {
    model = ini::withKey(model, c.section, c.key, c.value);
    ini.WriteString(c.section, c.key, c.value);
    memory.WriteString(c.section, c.key, c.value);
    ASSERT_EQ(showLineEnds(readFile(p)), showLineEnds(model)) << c.what;
    ASSERT_EQ(memory.text(), model) << c.what;
  }
}

TEST_F(IniFileTest, EveryWriteIsInTheFileWhenTheCallReturns) {
  const std::string p = path("p.log");
  IniFile ini(p);
  std::string expected = "[Protocol]\n";
  for (int i = 0; i < 50; ++i) {
    ini.WriteString("Protocol", "mess" + std::to_string(i), "line " + std::to_string(i));
    expected += "mess" + std::to_string(i) + "=line " + std::to_string(i) + "\n";
    // Another reader (a new descriptor) sees it at once.
    ASSERT_EQ(readFile(p), expected) << i;
  }
  ini.WriteString("Protocol", "mess3", "again");
  EXPECT_NE(readFile(p).find("mess3=again\nmess4=line 4\n"), std::string::npos);
}

TEST_F(IniFileTest, WriteIntegerWritesTheDecimalText) {
  const std::string p = path("p.log");
  IniFile ini(p);
  ini.WriteInteger("Close", "zero", 0);
  ini.WriteInteger("Close", "negative", -17);
  ini.WriteInteger("Close", "big", 2147483647);
  ini.WriteInteger("Close", "huge", -9223372036854775807LL - 1);
  EXPECT_EQ(readFile(p),
            "[Close]\nzero=0\nnegative=-17\nbig=2147483647\nhuge=-9223372036854775808\n");
}

// A value built in the writer's own buffer makes the file that WriteString of
// the same value makes, also where the write is no append (a key again, a
// section again), where a line break must be cleaned, and where another
// program appended to the file meanwhile.
TEST_F(IniFileTest, AComposedValueWritesWhatTheSameStringWrites) {
  struct Write {
    const char* section;
    const char* key;
    const char* value;
    bool outsider;  // another program appends a line first
  };
  const std::vector<Write> writes = {
      {"Orvex", "autor_name", "Drimble", false},
      {"Protocol", "mess0", "line 0", false},
      {"Protocol", "mess1", "a\nb\r\n[Forged]", false},
      {"Protocol", "MESS0", "again", false},
      {"Orvex", "other", "new key, earlier section", false},
      {"Protocol", "mess2", "after a rewrite", false},
      {"Protocol", "mess3", "", true},
      {"Close", "process_run", "3", false},
      {"Protocol", "mess4", "section again", false},
  };
  const std::string plain = path("plain.log"), composed = path("composed.log");
  IniFile a(plain), b(composed);
  for (const Write& w : writes) {
    if (w.outsider)
      for (const std::string& p : {plain, composed}) {
        std::ofstream(p, std::ios::app) << "outsider=1\n";
      }
    a.WriteString(w.section, w.key, w.value);
    b.WriteComposed(w.section, w.key, [&](std::string& out) { out += w.value; });
    ASSERT_EQ(readFile(composed), readFile(plain)) << w.section << " " << w.key;
  }
  EXPECT_EQ(b.stats().appends, a.stats().appends);
}

// ---- Appends cost no rewrite -----------------------------------------------

TEST_F(IniFileTest, EventLinesAreAppendedWithoutReadingOrReplacingTheFile) {
  const std::string p = path("p.log");
  IniFile ini(p);
  ini.WriteString("Orvex", "autor_name", "Drimble");
  ini.WriteString("Orvex", "lab_type", "module.OS");
  const ino_t inode = statOf(p).st_ino;
  for (int i = 0; i < 2000; ++i)
    ini.WriteString("Protocol", "mess" + std::to_string(i), std::string(100, 'x'));
  EXPECT_EQ(statOf(p).st_ino, inode) << "the file was never replaced";
  EXPECT_EQ(ini.stats().reads, 0u) << "nothing was read back";
  EXPECT_EQ(ini.stats().renames + ini.stats().inPlace, 0u);
  EXPECT_EQ(ini.stats().appends, 2002u);
  EXPECT_EQ(findSection(parseIni(readFile(p)), "Protocol")->keys.size(), 2000u);

  // A rewrite does replace it: the inode test above can tell the two apart.
  ini.WriteString("Orvex", "lab_type", "other");
  EXPECT_NE(statOf(p).st_ino, inode);
  EXPECT_EQ(ini.stats().renames, 1u);
  EXPECT_EQ(ini.stats().reads, 1u) << "a rewrite reads the file";
  // And the appends go on from there without another read.
  ini.WriteString("Protocol", "mess2000", "y");
  ini.WriteString("Protocol", "mess2001", "z");
  EXPECT_EQ(ini.stats().reads, 1u);
}

// A file written by the fast appends is byte for byte the one that a writer
// which reads the whole file before every write would make.
TEST_F(IniFileTest, AppendsMakeTheSameFileAsReadingBeforeEveryWrite) {
  std::mt19937 rng(12345);
  const char* sections[] = {"Orvex", "inStart", "Protocol", "Close", "PROTOCOL", "orvex"};
  const char* keys[] = {"a", "b", "mess0", "mess1", "MESS1", "c", "run", "away0"};
  for (int round = 0; round < 20; ++round) {
    const std::string fast = path("fast" + std::to_string(round));
    const std::string slow = path("slow" + std::to_string(round));
    const std::string start = round % 3 == 0   ? ""
                              : round % 3 == 1 ? "; comment\r\n[Close]\r\na=1\r\n\r\n"
                                               : "junk\n[Protocol]\nmess0=x";
    writeFile(fast, start);
    writeFile(slow, start);
    IniFile a(fast), b(slow);
    for (int i = 0; i < 60; ++i) {
      const std::string s = sections[rng() % 6], k = keys[rng() % 8];
      const std::string v = std::to_string(rng() % 1000);
      a.WriteString(s, k, v);
      b.forget();
      b.WriteString(s, k, v);
      ASSERT_EQ(readFile(fast), readFile(slow)) << round << " " << i;
    }
    EXPECT_GT(a.stats().appends, 0u);
    EXPECT_EQ(b.stats().reads, 60u) << "the other writer read the file before every write";
  }
}

// ---- Files changed by another program ------------------------------------

TEST_F(IniFileTest, AFileGrownByAnotherProgramIsReadAgain) {
  const std::string p = path("p.log");
  IniFile ini(p);
  ini.WriteString("Protocol", "mess0", "a");
  {
    std::ofstream out(p, std::ios::app | std::ios::binary);
    out << "mess1=planted\n[Other]\nx=1\n";
  }
  ini.WriteString("Protocol", "mess1", "b");  // exists now: rewritten in place
  ini.WriteString("Protocol", "mess2", "c");  // goes into [Protocol], not after [Other]
  EXPECT_EQ(readFile(p), "[Protocol]\nmess0=a\nmess1=b\nmess2=c\n[Other]\nx=1\n");
}

// Writes further apart than a burst (as the user's commands are) are checked
// thoroughly, by path.
void pause() { std::this_thread::sleep_for(std::chrono::milliseconds(30)); }

TEST_F(IniFileTest, AFileReplacedByAnotherProgramIsReadAgain) {
  const std::string p = path("p.log");
  IniFile ini(p);
  ini.WriteString("Protocol", "mess0", "a");
  pause();
  writeFile(path("other"), "[Protocol]\nmess0=theirs\nmess1=theirs\n");
  fs::rename(path("other"), p);
  ini.WriteString("Protocol", "mess1", "b");
  ini.WriteString("Protocol", "mess2", "c");
  EXPECT_EQ(readFile(p), "[Protocol]\nmess0=theirs\nmess1=b\nmess2=c\n");
}

TEST_F(IniFileTest, AChangeOfTheSameSizeIsSeenByItsTimes) {
  const std::string p = path("p.log");
  IniFile ini(p);
  ini.WriteString("Protocol", "mess0", "a");
  // Another program turns the section into another one, same size, and even
  // sets the modification time back: the change time still tells.
  const struct stat before = statOf(p);
  {
    const int fd = ::open(p.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, "[Xrotocol]", 10, 0), 10);
    ::close(fd);
  }
  // A moment later than our own write, whatever the clock's granularity.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  {
    const int fd = ::open(p.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, "X", 1, 1), 1);
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::futimens(fd, times), 0);
    ::close(fd);
  }
  ini.WriteString("Protocol", "mess1", "b");
  EXPECT_EQ(readFile(p), "[Xrotocol]\nmess0=a\n\n[Protocol]\nmess1=b\n");
  EXPECT_EQ(ini.stats().reads, 1u);
}

TEST_F(IniFileTest, AFileRemovedByAnotherProgramIsCreatedAgain) {
  const std::string p = path("p.log");
  IniFile ini(p);
  ini.WriteString("Protocol", "mess0", "a");
  pause();
  fs::remove(p);
  ini.WriteString("Protocol", "mess1", "b");
  EXPECT_EQ(readFile(p), "[Protocol]\nmess1=b\n");
}

TEST_F(IniFileTest, AFileMovedAwayIsNotWrittenAnyMore) {
  const std::string p = path("p.log");
  IniFile ini(p);
  ini.WriteString("Protocol", "mess0", "a");
  pause();
  fs::rename(p, path("p.log.1"));  // a log rotation
  ini.WriteString("Protocol", "mess1", "b");
  EXPECT_EQ(readFile(path("p.log.1")), "[Protocol]\nmess0=a\n");
  EXPECT_EQ(readFile(p), "[Protocol]\nmess1=b\n");
}

TEST_F(IniFileTest, ARetargetedSymbolicLinkIsFollowed) {
  writeFile(path("one.log"), "");
  writeFile(path("two.log"), "[Protocol]\nmess0=two\n");
  const std::string link = path("link.log");
  fs::create_symlink("one.log", link);
  IniFile ini(link);
  ini.WriteString("Protocol", "mess0", "a");
  pause();
  fs::remove(link);
  fs::create_symlink("two.log", link);
  ini.WriteString("Protocol", "mess1", "b");
  EXPECT_EQ(readFile(path("one.log")), "[Protocol]\nmess0=a\n");
  EXPECT_EQ(readFile(path("two.log")), "[Protocol]\nmess0=two\nmess1=b\n");
}

// In a burst (appends less than 20 ms apart) the check before each append is
// the cheap one: it sees at once a change of the size, a removal and a
// replacement; a move of the file to another name (a log rotation) is seen by
// the thorough check, which a burst makes at least every 64 appends.
TEST_F(IniFileTest, InABurstChangesAreSeenAtOnceAndAMoveSoon) {
  const std::string p = path("p.log");
  IniFile ini(p);
  ini.WriteString("Protocol", "mess0", "a");
  {
    std::ofstream out(p, std::ios::app | std::ios::binary);
    out << "[Other]\n";
  }
  ini.WriteString("Protocol", "mess1", "b");  // at once: not after [Other]
  EXPECT_EQ(readFile(p), "[Protocol]\nmess0=a\nmess1=b\n[Other]\n");

  writeFile(path("other"), "[Replaced]\n");
  fs::rename(path("other"), p);
  ini.WriteString("Protocol", "mess2", "c");  // at once: into the new file
  EXPECT_EQ(readFile(p), "[Replaced]\n\n[Protocol]\nmess2=c\n");

  fs::remove(p);
  ini.WriteString("Protocol", "mess3", "d");  // at once: the file is made again
  EXPECT_EQ(readFile(p), "[Protocol]\nmess3=d\n");

  fs::rename(p, path("p.log.1"));
  writeFile(p, "[Rotated]\n");
  for (int i = 4; i <= 4 + 64; ++i) ini.WriteString("Protocol", "mess" + std::to_string(i), "x");
  const auto parsed = parseIni(readFile(p));
  ASSERT_FALSE(parsed.empty());
  EXPECT_EQ(parsed[0].name, "Rotated");
  const IniSection* lines = findSection(parsed, "Protocol");
  ASSERT_NE(lines, nullptr) << "the move was seen within 64 appends";
  EXPECT_EQ(*lines->value("mess68"), "x");
}

// ---- Existing files of any content ---------------------------------------

TEST_F(IniFileTest, OddContentSurvivesByteForByte) {
  const std::string longLine(1 << 20, 'L');
  const std::string binary("\xFF\xFE\x00\x01\x80 junk \xC3(", 13);
  const std::string original =
      "; a comment before everything\n"
      "k=before the first section\n"
      "\n"
      "a line without equals sign\n"
      "[Orvex]\n"
      "  autor_name  =  old  \n"
      "# another comment\n" +
      longLine + "\n" + binary + "\n" +
      "[Unclosed section\n"
      "\n"
      "\n"
      "[ Protocol ]\n"
      "mess0=[21.12.2005|9:05:07]x=y\n"
      "trailing without end";
  const std::string p = path("odd.ini");
  writeFile(p, original);
  IniFile ini(p);
  ini.WriteString("orvex", "autor_name", "Drimble");  // rewritten in place
  ini.WriteString("Orvex", "lab_type", "module.OS");  // new key: end of [Orvex]
  ini.WriteString("k", "k", "section named k");       // new section
  ini.WriteString("protocol", "mess1", "second");     // [ Protocol ] is not last any more
  ini.WriteString("k", "k2", "appended");             // the section that ends the file
  const std::string expected =
      "; a comment before everything\n"
      "k=before the first section\n"
      "\n"
      "a line without equals sign\n"
      "[Orvex]\n"
      "  autor_name  =Drimble\n"
      "# another comment\n" +
      longLine + "\n" + binary + "\n" +
      "[Unclosed section\n"
      "lab_type=module.OS\n"
      "\n"
      "\n"
      "[ Protocol ]\n"
      "mess0=[21.12.2005|9:05:07]x=y\n"
      "trailing without end\n"
      "mess1=second\n"
      "\n"
      "[k]\n"
      "k=section named k\n"
      "k2=appended\n";
  EXPECT_EQ(readFile(p), expected);
}

// Random bytes, random lines: nothing crashes, and every write lands.
TEST_F(IniFileTest, RandomContentIsReadWithoutCrashing) {
  std::mt19937 rng(7);
  const std::string pieces[] = {"[",    "]",     "=",    "\n", "\r\n", "\r", " ",
                                "\t",   "S",     "s",    "k",  "K",    ";",  std::string(1, '\0'),
                                "\xFF", "[S]\n", "k=v\n"};
  for (int round = 0; round < 200; ++round) {
    std::string text;
    const int n = static_cast<int>(rng() % 40);
    for (int i = 0; i < n; ++i) text += pieces[rng() % std::size(pieces)];
    const std::string p = path(std::string("r").append(std::to_string(round)));
    writeFile(p, text);
    IniFile ini(p);
    ini.WriteString("S", "k", "one");
    ini.WriteString("New", "k", "two");
    ini.WriteString("s", "K", "three");
    const std::string after = readFile(p);
    EXPECT_NE(after.find("=three"), std::string::npos) << round;
    EXPECT_NE(after.find("[New]"), std::string::npos) << round;
  }
}

// ---- Permissions, owners, links ------------------------------------------

TEST_F(IniFileTest, ARewriteKeepsThePermissionsAndTheOwner) {
  const std::string p = path("p.log");
  {
    IniFile ini(p);
    ini.WriteString("S", "k", "1");
  }
  ASSERT_EQ(::chmod(p.c_str(), 0640), 0);
  const bool root = ::geteuid() == 0;
  if (root) { ASSERT_EQ(::chown(p.c_str(), 4321, 8765), 0); }
  const ino_t inode = statOf(p).st_ino;
  IniFile ini(p);
  ini.WriteString("S", "k", "2");
  const struct stat after = statOf(p);
  EXPECT_NE(after.st_ino, inode) << "replaced by a rename";
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  if (root) {
    EXPECT_EQ(after.st_uid, 4321u);
    EXPECT_EQ(after.st_gid, 8765u);
  }
  EXPECT_EQ(readFile(p), "[S]\nk=2\n");
  // No temporary file is left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(IniFileTest, ASymbolicLinkStaysALinkAndItsTargetIsWritten) {
  fs::create_directory(dir / "real");
  const std::string target = path("real/protocol.log");
  writeFile(target, "[S]\nk=1\n");
  const std::string link = path("link.log");
  fs::create_symlink("real/protocol.log", link);  // relative to the link's folder
  IniFile ini(link);
  ini.WriteString("S", "k", "2");   // a rewrite
  ini.WriteString("S", "k2", "3");  // an append
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(fs::read_symlink(link), "real/protocol.log");
  EXPECT_EQ(readFile(target), "[S]\nk=2\nk2=3\n");
}

TEST_F(IniFileTest, ADanglingSymbolicLinkGetsItsTargetCreated) {
  const std::string link = path("link.log");
  fs::create_symlink(path("later.log"), link);
  IniFile ini(link);
  ini.WriteString("S", "k", "1");
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(readFile(path("later.log")), "[S]\nk=1\n");
}

TEST_F(IniFileTest, AHardLinkedFileIsRewrittenInPlaceSoBothNamesSeeIt) {
  const std::string p = path("p.log");
  writeFile(p, "[S]\nk=1\n");
  const std::string other = path("other.log");
  fs::create_hard_link(p, other);
  const ino_t inode = statOf(p).st_ino;
  IniFile ini(p);
  ini.WriteString("S", "k", "longer value");
  ini.WriteString("S", "k", "");
  EXPECT_EQ(statOf(p).st_ino, inode);
  EXPECT_EQ(readFile(other), "[S]\nk=\n");
  EXPECT_EQ(ini.stats().inPlace, 2u);
}

// ---- Devices, FIFOs, sockets, folders --------------------------------------

TEST_F(IniFileTest, DevNullIsWrittenAndStaysADevice) {
  IniFile ini("/dev/null");
  ini.WriteString("Orvex", "autor_name", "Drimble");
  ini.WriteString("Protocol", "mess0", "a");
  ini.WriteString("Orvex", "autor_name", "again");  // a rewrite: the whole text again
  EXPECT_TRUE(S_ISCHR(statOf("/dev/null").st_mode));
}

TEST_F(IniFileTest, DevFullRefusesAndStaysADevice) {
  IniFile ini("/dev/full");
  try {
    ini.WriteString("Orvex", "autor_name", "Drimble");
    FAIL() << "a full device must refuse";
  } catch (const ProtocolError& e) {
    EXPECT_STREQ(e.what(), "Unable to write to /dev/full");
    EXPECT_EQ(e.path(), "/dev/full");
  }
  EXPECT_THROW(ini.WriteString("Orvex", "autor_team", "Brenwick"), ProtocolError);
  EXPECT_TRUE(S_ISCHR(statOf("/dev/full").st_mode));
}

TEST_F(IniFileTest, AFifoWithoutReaderRefusesAtOnceAndStaysAFifo) {
  const std::string p = path("fifo");
  ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0);
  IniFile ini(p);
  EXPECT_THROW(ini.WriteString("S", "k", "v"), ProtocolError);
  EXPECT_TRUE(S_ISFIFO(lstatOf(p).st_mode));
}

TEST_F(IniFileTest, AFifoWithAReaderGetsTheLines) {
  const std::string p = path("fifo");
  ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0);
  const int reader = ::open(p.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  IniFile ini(p);
  ini.WriteString("S", "k", "v");
  ini.WriteString("S", "k2", "w");
  char buf[256];
  const ssize_t n = ::read(reader, buf, sizeof buf);
  ::close(reader);
  ASSERT_GT(n, 0);
  EXPECT_EQ(std::string(buf, static_cast<std::size_t>(n)), "[S]\nk=v\nk2=w\n");
  EXPECT_TRUE(S_ISFIFO(lstatOf(p).st_mode));
}

TEST_F(IniFileTest, ASocketRefusesAndStaysASocket) {
  const std::string p = path("sock");
  const BoundSocket socket(p);
  ASSERT_TRUE(socket.ok());
  IniFile ini(p);
  EXPECT_THROW(ini.WriteString("S", "k", "v"), ProtocolError);
  EXPECT_TRUE(S_ISSOCK(lstatOf(p).st_mode));
}

TEST_F(IniFileTest, AFolderRefusesAndStaysAFolder) {
  fs::create_directory(dir / "folder");
  writeFile(path("folder/inside"), "x");
  IniFile ini(path("folder"));
  EXPECT_THROW(ini.WriteString("S", "k", "v"), ProtocolError);
  EXPECT_TRUE(fs::is_directory(dir / "folder"));
  EXPECT_EQ(readFile(path("folder/inside")), "x");
}

// ---- Refused writes ---------------------------------------------------------

TEST_F(IniFileTest, AFolderThatIsAFileRefusesWithThePath) {
  writeFile(path("file"), "not a folder");
  const std::string p = path("file/p.log");
  IniFile ini(p);
  try {
    ini.WriteString("S", "k", "v");
    FAIL() << "the write must be refused";
  } catch (const ProtocolError& e) {
    EXPECT_EQ(std::string(e.what()), "Unable to write to " + p);
    EXPECT_EQ(e.path(), p);
  }
  EXPECT_EQ(readFile(path("file")), "not a folder");
}

TEST_F(IniFileTest, AMissingFolderRefuses) {
  IniFile ini(path("missing/p.log"));
  EXPECT_THROW(ini.WriteString("S", "k", "v"), ProtocolError);
  EXPECT_FALSE(fs::exists(dir / "missing"));
}

TEST_F(IniFileTest, AFileWithoutPermissionRefusesAndStaysAsItWas) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write any file";
  const std::string p = path("ro.log");
  writeFile(p, "[S]\nk=1\n");
  ASSERT_EQ(::chmod(p.c_str(), 0444), 0);
  IniFile ini(p);
  EXPECT_THROW(ini.WriteString("S", "k", "2"), ProtocolError);
  EXPECT_THROW(ini.WriteString("S", "k2", "2"), ProtocolError);
  EXPECT_EQ(readFile(p), "[S]\nk=1\n");
  ASSERT_EQ(::chmod(dir.c_str(), 0555), 0);
  IniFile fresh(path("new.log"));
  EXPECT_THROW(fresh.WriteString("S", "k", "1"), ProtocolError);
  EXPECT_FALSE(fs::exists(path("new.log")));
}

// A full disk, simulated by a file size limit: the append that gets only part
// of its line in is cut off again, and the next write of the same key works.
TEST_F(IniFileTest, AFullDiskCutsOffAPartlyAppendedLine) {
  const std::string p = path("p.log");
  IniFile ini(p);
  ini.WriteString("Protocol", "mess0", "a");
  const std::string before = readFile(p);
  {
    FileSizeLimit limit(before.size() + 5);
    ASSERT_TRUE(limit.ok());
    EXPECT_THROW(ini.WriteString("Protocol", "mess1", std::string(100, 'x')), ProtocolError);
    EXPECT_EQ(readFile(p), before);
  }
  ini.WriteString("Protocol", "mess1", "b");
  EXPECT_EQ(readFile(p), before + "mess1=b\n");
}

TEST_F(IniFileTest, AFullDiskLeavesARewrittenFileAsItWas) {
  const std::string p = path("p.log");
  IniFile ini(p);
  ini.WriteString("Close", "a", "1");
  ini.WriteString("Close", "b", "2");
  const std::string before = readFile(p);
  const ino_t inode = statOf(p).st_ino;
  {
    FileSizeLimit limit(before.size() + 3);
    ASSERT_TRUE(limit.ok());
    EXPECT_THROW(ini.WriteString("Close", "a", "a value too long for the disk"), ProtocolError);
  }
  EXPECT_EQ(readFile(p), before);
  EXPECT_EQ(statOf(p).st_ino, inode);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1)
      << "the temporary file is removed";
  ini.WriteString("Close", "a", "3");
  EXPECT_EQ(readFile(p), "[Close]\na=3\nb=2\n");
}

TEST_F(IniFileTest, AFullDiskLeavesAnInPlaceRewriteAsItWas) {
  const std::string p = path("p.log");
  writeFile(p, "[Close]\na=1\nb=2\n");
  fs::create_hard_link(p, path("other.log"));
  IniFile ini(p);
  {
    FileSizeLimit limit(readFile(p).size() + 3);
    ASSERT_TRUE(limit.ok());
    EXPECT_THROW(ini.WriteString("Close", "a", "a value too long for the disk"), ProtocolError);
  }
  EXPECT_EQ(readFile(p), "[Close]\na=1\nb=2\n");
}

TEST_F(IniFileTest, AFullDiskLeavesNoFileWhereThereWasNone) {
  const std::string p = path("p.log");
  IniFile ini(p);
  {
    FileSizeLimit limit(4);
    ASSERT_TRUE(limit.ok());
    EXPECT_THROW(ini.WriteString("Orvex", "autor_name", "Drimble"), ProtocolError);
  }
  EXPECT_FALSE(fs::exists(p));
  ini.WriteString("Orvex", "autor_name", "Drimble");
  EXPECT_EQ(readFile(p), "[Orvex]\nautor_name=Drimble\n");
}

}  // namespace
}  // namespace procsim
