// SPDX-License-Identifier: GPL-3.0-or-later
#include "script/script_line.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/device_table.h"

namespace procsim::script {
namespace {

using namespace std::string_literals;
using namespace std::string_view_literals;

// Checks that parseLine turns script lines into commands or refuses them with a useful reason, and
// that formatLine writes commands back as lines. The small builders make the expected Command by
// setting only the fields that its verb uses; the others keep their defaults, so one comparison
// covers the whole command. Tables of accepted and refused lines pin down the grammar. The round
// trip then builds commands from the verb table itself, formats each one and parses the result,
// which ties the two directions together.
Command cmd(Verb verb) {
  Command c;
  c.verb = verb;
  return c;
}
Command text(Verb verb, std::string t) {
  Command c = cmd(verb);
  c.text = std::move(t);
  return c;
}
// Boxes count from 0 here but from 1 in the script, so "device 1 DISK0" is device(0, 0). The entry
// is the position in the device list: TAPE0 is 2 and PRINT is 5, while "blank" has its own
// constant.
Command device(int box, int entry) {
  Command c = cmd(Verb::Device);
  c.box = box;
  c.entry = entry;
  return c;
}
Command file(int box, std::string t) {
  Command c = text(Verb::File, std::move(t));
  c.box = box;
  return c;
}
// The index is 64 bits wide. A number too large for it is not refused but becomes UINT64_MAX, as
// the row with 23 nines expects.
Command select(ListName list, std::uint64_t index) {
  Command c = cmd(Verb::Select);
  c.list = list;
  c.index = index;
  return c;
}
Command deselect(ListName list) {
  Command c = cmd(Verb::Deselect);
  c.list = list;
  return c;
}

struct Accepted {
  std::string line;
  Command command;
};

TEST(ParseLine, AcceptsEveryLineForm) {
  // In text verbs exactly one space ends the verb and the rest is kept byte for byte: "priority
  // 5" gives " 5", and "name " gives an empty text, whereas "name" without the space is refused.
  // Values are not judged at this stage, so "priority -x" passes.
  const std::vector<Accepted> cases = {
      {"name A", text(Verb::Name, "A")},
      {"name ", text(Verb::Name, "")},
      {"name two  words ", text(Verb::Name, "two  words ")},
      {"name #x", text(Verb::Name, "#x")},
      {"name Привет", text(Verb::Name, "Привет")},
      {"name a\rb", text(Verb::Name, "a\rb")},
      {"name a\0b"s, text(Verb::Name, "a\0b"s)},
      {"priority 5", text(Verb::Priority, "5")},
      {"priority  5", text(Verb::Priority, " 5")},
      {"priority -x", text(Verb::Priority, "-x")},
      {"memory 0x10", text(Verb::Memory, "0x10")},
      {"io 2", text(Verb::Io, "2")},
      {"device 1 DISK0", device(0, 0)},
      {"device 2 DISK1", device(1, 1)},
      {"device 3 TAPE0", device(2, 2)},
      {"device 1 TAPE1", device(0, 3)},
      {"device 1 PLTTR", device(0, 4)},
      {"device 1 PRINT", device(0, 5)},
      {"device 3 blank", device(2, DeviceTable::kBlank)},
      {"file 1 a.dat", file(0, "a.dat")},
      {"file 3 ", file(2, "")},
      {"file 2 a b", file(1, "a b")},
      {"ok", cmd(Verb::Ok)},
      {"select away 0", select(ListName::Away, 0)},
      {"select available 12", select(ListName::Available, 12)},
      {"select run 0", select(ListName::Run, 0)},
      {"select away 99999999999999999999999", select(ListName::Away, UINT64_MAX)},
      {"deselect away", deselect(ListName::Away)},
      {"deselect available", deselect(ListName::Available)},
      {"deselect run", deselect(ListName::Run)},
      {"popup", cmd(Verb::Popup)},
      {"delete", cmd(Verb::Delete)},
      {"change", cmd(Verb::Change)},
      {"up", cmd(Verb::Up)},
      {"down", cmd(Verb::Down)},
      {"endproc", cmd(Verb::EndProc)},
      {"runos", cmd(Verb::RunOs)},
      {"tick", cmd(Verb::Tick)},
      {"protocol /tmp/p.log", text(Verb::Protocol, "/tmp/p.log")},
      {"protocol /tmp/with space.log", text(Verb::Protocol, "/tmp/with space.log")},
      {"protocol-cancel", cmd(Verb::ProtocolCancel)},
      {"close", cmd(Verb::Close)},
      {"show", cmd(Verb::Show)},
      {"stats", cmd(Verb::Stats)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const ParsedLine p = parseLine(c.line);
    // On a wrong kind the test ends here with the parser's reason, since the command would mean
    // nothing.
    ASSERT_EQ(p.kind, ParsedLine::Kind::Command) << p.reason;
    EXPECT_EQ(p.command, c.command);
  }
}

TEST(ParseLine, SkipsEmptyLinesAndComments) {
  // Comments are recognised before the UTF-8 check, so stray bytes after '#' do no harm. The '#'
  // must be the first byte, and a line holding just a space is not empty but an error.
  for (std::string_view line : {""sv, "#"sv, "# show"sv, "#show"sv, "#\xff\xfe not UTF-8"sv}) {
    SCOPED_TRACE(line);
    EXPECT_EQ(parseLine(line).kind, ParsedLine::Kind::Skip);
  }
}

struct Refused {
  std::string line;
  std::string reasonPart;  // a piece the message must hold
};

TEST(ParseLine, RefusesMalformedLines) {
  // Several rows could fail in more than one way and so fix which check speaks first: "sh\xffow"
  // is reported as bad UTF-8 rather than as an unknown command, and "device 1  " as a space at the
  // end rather than a double space. Paths are stricter than texts: "protocol " is refused although
  // "name " is accepted, and a CR or NUL that a name may hold is refused in a path.
  const std::vector<Refused> cases = {
      // unknown commands, also near misses of known ones
      {"frobnicate", "unknown command \"frobnicate\""},
      {"Show", "unknown command \"Show\""},
      {"show\t", "unknown command \"show\\x09\""},
      {"protocol_cancel", "unknown command"},
      {" show", "command word"},
      {" ", "command word"},
      // arguments that do not fit
      {"ok ", "ok takes no arguments"},
      {"show x", "show takes no arguments"},
      {"close now", "close takes no arguments"},
      {"tick 2", "tick takes no arguments"},
      {"protocol-cancel x", "takes no arguments"},
      {"name", "missing text"},
      {"priority", "missing text"},
      {"memory", "missing text"},
      {"io", "missing text"},
      {"device", "missing argument"},
      {"device 1", "missing argument"},
      {"device 1 DISK0 x", "too many arguments"},
      {"device 1  DISK0", "single spaces"},
      {"device 1 DISK0 ", "space at the end"},
      {"device 0 DISK0", "device box \"0\" is not 1, 2 or 3"},
      {"device 4 DISK0", "is not 1, 2 or 3"},
      {"device 01 DISK0", "is not 1, 2 or 3"},
      {"device 1 disk0", "\"disk0\" is not a device entry"},
      {"device 1 DISK2", "is not a device entry"},
      {"device 1  ", "space at the end"},
      {"device 1 BLANK", "is not a device entry"},
      {"file", "missing argument"},
      {"file 1", "missing text"},
      {"file 4 x", "file-name box \"4\" is not 1, 2 or 3"},
      {"file  x", "single spaces"},
      {"select", "missing argument"},
      {"select away", "missing argument"},
      {"select away 0 1", "too many arguments"},
      {"select away  0", "single spaces"},
      {"select queue 0", "\"queue\" is not a list"},
      {"select away -1", "not a plain non-negative decimal"},
      {"select away +1", "not a plain non-negative decimal"},
      {"select away 01", "not a plain non-negative decimal"},
      {"select away 0x1", "not a plain non-negative decimal"},
      {"select away 1a", "not a plain non-negative decimal"},
      {"select away ", "space at the end"},
      {"deselect", "missing argument"},
      {"deselect run 0", "too many arguments"},
      {"deselect Run", "is not a list"},
      {"protocol", "missing path"},
      {"protocol ", "missing path"},
      {"protocol /tmp/a\rb", "NUL or CR"},
      {"protocol /tmp/a\0b"s, "NUL or CR"},
      // bytes that are not UTF-8, wherever they stand
      {"name \xff", "not valid UTF-8"},
      {"name \xc3", "not valid UTF-8"},              // cut sequence
      {"name \xc0\xaf", "not valid UTF-8"},          // overlong
      {"name \xe0\x80\xaf", "not valid UTF-8"},      // overlong
      {"name \xed\xa0\x80", "not valid UTF-8"},      // surrogate
      {"name \xf4\x90\x80\x80", "not valid UTF-8"},  // above U+10FFFF
      {"name \xe2\x82", "not valid UTF-8"},
      {"sh\xffow", "not valid UTF-8"},
      {"ok\x80", "not valid UTF-8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const ParsedLine p = parseLine(c.line);
    ASSERT_EQ(p.kind, ParsedLine::Kind::Error);
    // Matching a piece of the reason leaves the rest of the wording free to change.
    EXPECT_NE(p.reason.find(c.reasonPart), std::string::npos) << p.reason;
  }
}

TEST(ParseLine, QuotesLongOrControlWordsShortly) {
  const std::string huge(100000, 'x');
  const ParsedLine p = parseLine(huge);
  ASSERT_EQ(p.kind, ParsedLine::Kind::Error);
  // The word is cut and ends in "..." before the closing quote, so the message stays short however
  // long the line is.
  EXPECT_LT(p.reason.size(), 100u);
  EXPECT_NE(p.reason.find("...\""), std::string::npos);

  const ParsedLine esc = parseLine("\x1b[2Jboom");
  ASSERT_EQ(esc.kind, ParsedLine::Kind::Error);
  // A raw ESC in the message could drive the terminal that prints it, so the quoted word must not
  // carry the byte through.
  EXPECT_EQ(esc.reason.find('\x1b'), std::string::npos) << esc.reason;
}

TEST(ParseLine, KeepsAVeryLongTextWhole) {
  const std::string long_text(200000, 'y');
  const ParsedLine p = parseLine("name " + long_text);
  ASSERT_EQ(p.kind, ParsedLine::Kind::Command);
  EXPECT_EQ(p.command.text, long_text);
}

// Commands of every verb in the table, with the values that its shape takes.
std::vector<Command> commandsOfEveryVerb() {
  constexpr ListName kLists[] = {ListName::Away, ListName::Available, ListName::Run};
  std::vector<Command> out;
  // Walking the table brings a new verb of a known shape into the round trip by itself. A new
  // shape needs its own case here; without one its verbs yield no commands and the count at the
  // end of the round trip falls short.
  for (const VerbSpec& spec : verbs()) {
    switch (spec.shape) {
      case Shape::None: out.push_back(cmd(spec.verb)); break;
      case Shape::Text:
        // The odd values are the ones a careless parser would trim, skip or take for a comment.
        for (const char* t : {"", "A b", " lead", "trail ", "Имя", "#not a comment"})
          out.push_back(text(spec.verb, t));
        break;
      case Shape::Path:
        // No empty path here, because parseLine refuses one and it could not read back.
        for (const char* t : {"p.log", "a folder/with spaces.log", " lead.log"})
          out.push_back(text(spec.verb, t));
        break;
      case Shape::File:
        for (int box = 0; box < 3; ++box)
          for (const char* t : {"", "a b.dat"}) out.push_back(file(box, t));
        break;
      case Shape::Device:
        for (int box = 0; box < 3; ++box)
          for (int entry = 0; entry < DeviceTable::kCount; ++entry)
            out.push_back(device(box, entry));
        break;
      case Shape::Select:
        // The largest index is also what an overflowing number turns into, so it must print in
        // full and read back unchanged.
        for (ListName list : kLists)
          for (std::uint64_t index : {std::uint64_t{0}, std::uint64_t{12}, ~std::uint64_t{0}})
            out.push_back(select(list, index));
        break;
      case Shape::Deselect:
        for (ListName list : kLists) out.push_back(deselect(list));
        break;
    }
  }
  return out;
}

TEST(FormatLine, EveryVerbReadsBackAsTheSameCommand) {
  std::vector<Verb> seen;
  for (const Command& c : commandsOfEveryVerb()) {
    const std::string line = formatLine(c);
    EXPECT_TRUE(line.starts_with(verbSpec(c.verb).word)) << line;
    const ParsedLine parsed = parseLine(line);
    ASSERT_EQ(parsed.kind, ParsedLine::Kind::Command) << line << ": " << parsed.reason;
    EXPECT_EQ(parsed.command, c) << line;
    // Commands of one verb come in a row, so comparing with the last entry is enough to record
    // each verb once. The order of commandsOfEveryVerb matters for this.
    if (seen.empty() || seen.back() != c.verb) seen.push_back(c.verb);
  }
  EXPECT_EQ(seen.size(), verbs().size());  // every row of the table
}

TEST(FormatLine, LeavesOutWhatNoLineHolds) {
  // A line break left in the text would split the output into "name A" and a second command, "ok".
  // The CR goes as well, though parseLine accepts one inside a name, so such a command does not
  // read back as the same one.
  EXPECT_EQ(formatLine(text(Verb::Name, "A\r\nok")), "name Aok");
  // parseLine refuses a path with a NUL, so dropping the byte keeps the written line readable.
  EXPECT_EQ(formatLine(text(Verb::Protocol, "p\0.log"s)), "protocol p.log");
  EXPECT_EQ(formatLine(file(1, "x\ny")), "file 2 xy");
  EXPECT_EQ(formatLine(device(0, DeviceTable::kBlank)), "device 1 blank");
  EXPECT_EQ(formatLine(select(ListName::Available, 3)), "select available 3");
}

}  // namespace
}  // namespace procsim::script
