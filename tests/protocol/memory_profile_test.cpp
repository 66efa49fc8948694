// SPDX-License-Identifier: GPL-3.0-or-later
// The protocol kept in memory: the same text as the file writer makes, copies
// that hold the protocol as it stood, and a protocol with this store that
// touches no file.

#include "protocol/memory_profile.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/event_tags.h"
#include "protocol/ini_file.h"
#include "protocol/protocol.h"
#include "test_util.h"

namespace procsim {
namespace {

using namespace procsim::testing;

class MemoryProfileTest : public TempDirTest {};

// Random writes into a few sections and keys, names in mixed case, values
// with line breaks now and then: the memory text, the file and the text model
// applied write by write agree byte for byte after every write.
TEST_F(MemoryProfileTest, MakesTheFileWritersTextWriteByWrite) {
  std::mt19937 rng(2024);
  const char* sections[] = {"Orvex", "inStart", "Protocol", "Close", "PROTOCOL", " orvex "};
  const char* keys[] = {"autor_name", "run", "mess0", "mess1", "MESS1", "away0", "k"};
  const char* values[] = {"1", "", "a longer value", "x\ny", "[a]=b"};
  const std::string starts[] = {"", "; comment\r\n[Close]\r\na=1\r\n\r\n",
                                "junk\n[Protocol]\nmess0=x"};
  for (int round = 0; round < 6; ++round) {
    const std::string& start = starts[round % 3];
    const std::string p = path("p" + std::to_string(round));
    if (!start.empty()) writeFile(p, start);
    IniFile file(p);
    MemoryProfile memory(p, start);
    std::string model = start;
    for (int i = 0; i < 60; ++i) {
      const std::string s = sections[rng() % std::size(sections)];
      const std::string k = keys[rng() % std::size(keys)];
      const std::string v = values[rng() % std::size(values)];
      file.WriteString(s, k, v);
      memory.WriteString(s, k, v);
      model = ini::withKey(model, s, k, v);
      ASSERT_EQ(memory.text(), readFile(p)) << "round " << round << ", write " << i;
      ASSERT_EQ(memory.text(), model) << "round " << round << ", write " << i;
    }
  }
}

TEST_F(MemoryProfileTest, TouchesNoFileAndIsNeverRefused) {
  const std::string p = path("missing/folder/p.log");
  MemoryProfile memory(p);
  EXPECT_EQ(memory.path(), p);
  EXPECT_EQ(memory.text(), "");
  memory.WriteString("Orvex", "autor_name", "Drimble");
  memory.WriteInteger("Close", "process_run", -7);
  EXPECT_EQ(memory.text(), "[Orvex]\nautor_name=Drimble\n\n[Close]\nprocess_run=-7\n");
  EXPECT_FALSE(fs::exists(path("missing")));
}

// A copy is the protocol as it stood: later writes go to the original alone,
// and a copy written on makes the same text as the original would.
TEST_F(MemoryProfileTest, ACopyHoldsTheProtocolAsItStood) {
  MemoryProfile original("p.log");
  original.WriteString("Orvex", "autor_name", "Drimble");
  original.WriteString("Protocol", "mess0", "a");
  const MemoryProfile snapshot = original;
  original.WriteString("Protocol", "mess1", "b");
  original.WriteString("Orvex", "lab_type", "module.OS");
  EXPECT_EQ(snapshot.text(), "[Orvex]\nautor_name=Drimble\n\n[Protocol]\nmess0=a\n");

  MemoryProfile resumed = snapshot;
  resumed.WriteString("Protocol", "mess1", "b");
  resumed.WriteString("Orvex", "lab_type", "module.OS");
  EXPECT_EQ(resumed.text(), original.text());

  // The copy took what the original knew of the end of its text: a key of the
  // last section written again keeps its line, it is not appended twice.
  MemoryProfile again = snapshot;
  again.WriteString("protocol", "MESS0", "z");
  EXPECT_EQ(again.text(), "[Orvex]\nautor_name=Drimble\n\n[Protocol]\nmess0=z\n");
}

// ---- A protocol kept in memory ----------------------------------------------

struct MemoryHarness {
  explicit MemoryHarness(const Edition& e, ProtocolStore store = ProtocolStore::Memory)
      : protocol(e, counters, ListsView{away, available, run}, clock, store) {}
  EventCounters counters;
  RowList away{"away"};
  RowList available{"available"};
  RowList run{"run"};
  FixedDateTime clock{"21.12.2005", "9:05:07"};
  Protocol protocol;
};

TEST_F(MemoryProfileTest, AProtocolInMemoryLeavesTheChosenPathAlone) {
  const std::string p = path("p.log");
  writeFile(p, "old junk\n[Close]\nprocess_run=99\n");
  MemoryHarness h(kEdition3);
  EXPECT_EQ(h.protocol.store(), ProtocolStore::Memory);
  EXPECT_EQ(h.protocol.memoryProfile(), nullptr) << "no name confirmed yet";
  h.protocol.SaveDialog1CanClose(p);
  ASSERT_NE(h.protocol.memoryProfile(), nullptr);
  EXPECT_EQ(h.protocol.protocolFile(), h.protocol.memoryProfile());
  EXPECT_EQ(h.protocol.memoryProfile()->path(), p);
  EXPECT_EQ(readFile(p), "old junk\n[Close]\nprocess_run=99\n")
      << "the file is neither deleted nor written";
  const std::string& text = h.protocol.memoryProfile()->text();
  EXPECT_EQ(text.rfind("[Orvex]\nautor_name=Drimble\nautor_team=Brenwick\n", 0), 0u) << text;
  EXPECT_NE(text.find("protocol_name=" + p + "\n"), std::string::npos);
  EXPECT_EQ(text.find("old junk"), std::string::npos)
      << "the protocol starts empty, as the deleted file does";

  // A path that no file could take: every write lands all the same.
  MemoryHarness nowhere(kEdition4);
  nowhere.protocol.SaveDialog1CanClose(path("p.log/not/a/folder"));
  ProcessRow& row = nowhere.away.add();
  row.setSubItems({"proces", "0", "512", " ", "", " ", "", " ", "", "2"});
  row.setCaption("FF0200");
  nowhere.protocol.writeEvent(tags::NewProc, row);
  nowhere.protocol.FormCloseQuery();
  EXPECT_EQ(nowhere.counters.protocol_mess, 1);
  EXPECT_NE(nowhere.protocol.memoryProfile()->text().find("[Close]\nprocess_run=0\n"),
            std::string::npos);
}

TEST_F(MemoryProfileTest, TheFileStoreIsTheDefaultAndHasNoMemoryProfile) {
  MemoryHarness h(kEdition2, ProtocolStore::File);
  const std::string p = path("p.log");
  h.protocol.SaveDialog1CanClose(p);
  EXPECT_EQ(h.protocol.memoryProfile(), nullptr);
  ASSERT_NE(h.protocol.protocolFile(), nullptr);
  EXPECT_TRUE(fs::exists(p));
}

// A state taken at a point and put back makes the protocol write on exactly as
// it would have from that point.
TEST_F(MemoryProfileTest, AStatePutBackWritesOnAsFromThatPoint) {
  const auto admitOne = [](MemoryHarness& h, int i) {
    ProcessRow& row = h.away.add();
    row.setSubItems({"p" + std::to_string(i), "0", "512", " ", "", " ", "", " ", "", "2"});
    row.setCaption("FF0200");
    h.protocol.writeEvent(tags::NewProc, row);
    EventCounters::bump(h.counters.process_count);
  };
  MemoryHarness h(kEdition3);
  const auto before = h.protocol.state();
  ASSERT_TRUE(before);
  EXPECT_FALSE(before->memory);
  h.protocol.SaveDialog1CanClose("p.log");
  admitOne(h, 0);
  const auto atOne = h.protocol.state();
  const EventCounters countersAtOne = h.counters;
  ASSERT_TRUE(atOne && atOne->memory);
  EXPECT_EQ(atOne->caption, "...");
  EXPECT_EQ(atOne->fileName, "p.log");

  admitOne(h, 1);
  h.protocol.FormCloseQuery();
  const std::string straight = h.protocol.memoryProfile()->text();

  h.protocol.restore(*atOne);
  h.counters = countersAtOne;
  EXPECT_EQ(h.protocol.memoryProfile()->text(), atOne->memory->text());
  admitOne(h, 1);
  h.protocol.FormCloseQuery();
  EXPECT_EQ(h.protocol.memoryProfile()->text(), straight);

  // Back to before the choice: no protocol, the caption of the edition.
  h.protocol.restore(*before);
  EXPECT_FALSE(h.protocol.isOpen());
  EXPECT_EQ(h.protocol.Label10Caption(), kEdition3.protocolCaption);
  EXPECT_TRUE(h.protocol.Label10Click());

  // A file cannot be put back, nor a memory protocol into a file one.
  MemoryHarness onFile(kEdition3, ProtocolStore::File);
  EXPECT_TRUE(onFile.protocol.state()) << "no file open yet";
  EXPECT_THROW(onFile.protocol.restore(*atOne), std::invalid_argument);
  onFile.protocol.SaveDialog1CanClose(path("p.log"));
  EXPECT_FALSE(onFile.protocol.state());
}

}  // namespace
}  // namespace procsim
