// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/descriptor_panel.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/device_table.h"

namespace procsim {
namespace {

using namespace std::string_view_literals;

constexpr std::array<const Edition*, 4> kEditions{&kEdition1, &kEdition2, &kEdition3, &kEdition4};
// The text boxes that the mirror below compares with the panel; there is no Edit7 among them.
constexpr std::array<Control, 7> kEdits{Control::Edit1, Control::Edit2, Control::Edit3,
                                        Control::Edit4, Control::Edit5, Control::Edit6,
                                        Control::Edit8};

// The positions of the entries in a device box. The order matters to the tests: indexes below 4
// are the storage devices, which show a file box, while the plotter and the printer do not.
constexpr int DISK0 = 0, DISK1 = 1, TAPE0 = 2, TAPE1 = 3, PLTTR = 4, PRINT = 5;
constexpr int BLANK = DeviceTable::kBlank;

std::array<int, 3> indexes(const DescriptorPanel& p) {
  return {p.itemIndex(0), p.itemIndex(1), p.itemIndex(2)};
}

// Counts every notification, per control.
struct CountingObserver : ControlObserver {
  std::map<Control, int> count;
  int total = 0;
  void controlChanged(Control c) override {
    ++count[c];
    ++total;
  }
};

// A view that learns the panel's state only from notifications, as a window
// would: after any sequence of operations it must equal the panel.
struct MirrorObserver : ControlObserver {
  // Held by reference and read inside each notification, so the panel must outlive the mirror's
  // use.
  const DescriptorPanel& panel;
  std::map<Control, std::string> texts;
  std::array<bool, 3> shown{};
  std::array<int, 3> index{};
  std::vector<std::string> edit2History;

  // Copies the state at the moment of construction, because notifications tell only of changes.
  // The mirror must therefore be made and registered before the first operation it is to follow.
  explicit MirrorObserver(const DescriptorPanel& p) : panel(p) {
    for (Control e : kEdits) texts[e] = p.text(e);
    for (int b = 0; b < 3; ++b) {
      shown[static_cast<std::size_t>(b)] = p.fileShown(b);
      index[static_cast<std::size_t>(b)] = p.itemIndex(b);
    }
  }
  void controlChanged(Control c) override {
    texts[c] = panel.text(c);
    // One entry for each notification of Edit2, so a text that is reported twice shows up twice
    // here.
    if (c == Control::Edit2) edit2History.push_back(panel.text(c));
    for (int b = 0; b < 3; ++b) {
      const auto i = static_cast<std::size_t>(b);
      // Each flag is refreshed only when its own file box is named, and each index only when its
      // own device box is. A change reported under the wrong control, or not reported, leaves the
      // mirror out of step.
      if (c == kFileBoxes[i]) shown[i] = panel.fileShown(b);
      if (c == kDeviceBoxes[i]) index[i] = panel.itemIndex(b);
    }
  }
  void expectInStep() const {
    for (Control e : kEdits) EXPECT_EQ(texts.at(e), panel.text(e));
    for (int b = 0; b < 3; ++b) {
      EXPECT_EQ(shown[static_cast<std::size_t>(b)], panel.fileShown(b)) << "box " << b;
      EXPECT_EQ(index[static_cast<std::size_t>(b)], panel.itemIndex(b)) << "box " << b;
    }
  }
};

// ---------------------------------------------------------------- start state

TEST(DescriptorPanelStart, StartValuesInEveryEdition) {
  for (const Edition* ed : kEditions) {
    SCOPED_TRACE(ed->number);
    DescriptorPanel p(*ed);
    EXPECT_EQ(p.text(Control::Edit1), "proces");
    EXPECT_EQ(p.text(Control::Edit2), "0");
    EXPECT_EQ(p.text(Control::Edit3), "512");
    for (int b = 0; b < 3; ++b) {
      EXPECT_EQ(p.itemIndex(b), BLANK);
      // The blank entry reads as one space, whereas an empty file box reads as an empty text.
      EXPECT_EQ(p.itemText(b), " ");
      EXPECT_FALSE(p.fileShown(b));
      EXPECT_EQ(p.text(kFileBoxes[static_cast<std::size_t>(b)]), "");
    }
    // Three blank boxes are not a collision, although they all hold the same index.
    EXPECT_TRUE(p._notsel());
    EXPECT_EQ(p.hasControl(Control::Edit8), ed->hasInOut);
    EXPECT_EQ(p.text(Control::Edit8), ed->hasInOut ? "0" : "");
  }
}

TEST(DescriptorPanelStart, InOutBoxIsAbsentBeforeEditionFour) {
  for (const Edition* ed : {&kEdition1, &kEdition2, &kEdition3}) {
    SCOPED_TRACE(ed->number);
    DescriptorPanel p(*ed);
    CountingObserver obs;
    p.addObserver(&obs);
    // Typing, a program write and a direct call of the handler are tried in turn. None may give
    // the absent box a text or notify anybody.
    p.type(Control::Edit8, "5");
    p.setText(Control::Edit8, "7");
    p.Edit8Change();
    EXPECT_EQ(p.text(Control::Edit8), "");
    EXPECT_EQ(obs.total, 0);
  }
}

TEST(DescriptorPanelStart, ItemTextFollowsTheIndex) {
  DescriptorPanel p(kEdition4);
  // The three devices differ, because a repeated one would fall back to blank and its text would
  // be a space.
  p.pick(0, DISK0);
  p.pick(1, PLTTR);
  p.pick(2, TAPE1);
  EXPECT_EQ(p.itemText(0), "DISK0");
  EXPECT_EQ(p.itemText(1), "PLTTR");
  EXPECT_EQ(p.itemText(2), "TAPE1");
}

// ---------------------------------------------------------------- number boxes

struct NumberCase {
  // The two result columns differ only for numbers below zero: "-5" stays as it is in editions 1
  // and 2 and becomes 0 in 3 and 4. A text that is not a number empties the box in all four.
  Control box;
  std::string_view typed;
  std::string_view early;  // result in editions 1 and 2
  std::string_view late;   // result in editions 3 and 4
};

// What the user types (within the box's limit) and what the box then holds.
constexpr NumberCase kTypedNumbers[] = {
    {Control::Edit2, "999", "255", "255"},
    {Control::Edit3, "99999999", "32767", "32767"},
    {Control::Edit2, "256", "255", "255"},
    {Control::Edit2, "255", "255", "255"},
    {Control::Edit3, "32767", "32767", "32767"},
    {Control::Edit3, "32768", "32767", "32767"},
    {Control::Edit3, "0x10", "16", "16"},
    {Control::Edit3, "0X1f", "31", "31"},
    {Control::Edit3, "$1F", "31", "31"},
    {Control::Edit2, "$FF", "255", "255"},
    {Control::Edit2, "$ff", "255", "255"},
    {Control::Edit3, " 12", "12", "12"},
    {Control::Edit3, "   -7", "-7", "0"},
    {Control::Edit2, "+5", "5", "5"},
    {Control::Edit2, "007", "7", "7"},
    {Control::Edit3, "00000000", "0", "0"},
    {Control::Edit3, "12a", "", ""},
    {Control::Edit3, "1 2", "", ""},
    {Control::Edit3, "12 ", "", ""},
    {Control::Edit2, "-", "", ""},
    {Control::Edit2, "+", "", ""},
    {Control::Edit2, "$", "", ""},
    {Control::Edit3, "0x", "", ""},
    {Control::Edit3, "--1", "", ""},
    {Control::Edit3, "\t1", "", ""},
    {Control::Edit2, "", "", ""},
    {Control::Edit2, "-5", "-5", "0"},
    {Control::Edit2, "-99", "-99", "0"},
    {Control::Edit3, "-32768", "-32768", "0"},
    {Control::Edit3, "-$10", "-16", "0"},
    {Control::Edit2, "-0", "0", "0"},
    {Control::Edit3, "-0", "0", "0"},
    {Control::Edit2, "1234", "123", "123"},           // cut to 3 characters first
    {Control::Edit3, "123456789", "32767", "32767"},  // "12345678", then clamped
};

// Carries no state of its own. Its parameter is the edition, so the whole table runs once per
// edition and reports each as a separate test.
class NumberBoxTest : public ::testing::TestWithParam<const Edition*> {};

TEST_P(NumberBoxTest, TypedTextEndsInPlainFormWithinRange) {
  const Edition& ed = *GetParam();
  for (const auto& c : kTypedNumbers) {
    SCOPED_TRACE(::testing::Message()
                 << "typed '" << c.typed << "' into Edit" << (c.box == Control::Edit2 ? 2 : 3));
    DescriptorPanel p(ed);
    // Typing the text that a box already holds does nothing, so a case equal to the start value
    // "0" or "512" would pass without being checked.
    p.type(c.box, "1");  // a start that differs from every case's text
    p.type(c.box, c.typed);
    // The edition's lower bound selects the column. "-$10" is hexadecimal 16 with a minus sign, so
    // it becomes -16 where negative numbers are allowed and 0 where they are not.
    EXPECT_EQ(p.text(c.box), ed.lowerBoundZero ? c.late : c.early);
  }
}

// GoogleTest builds test names from this text, which must be unique and hold no spaces or
// punctuation; edition 3 gives "Edition3".
std::string editionName(const ::testing::TestParamInfo<const Edition*>& edition) {
  return "Edition" + std::to_string(edition.param->number);
}

INSTANTIATE_TEST_SUITE_P(Editions, NumberBoxTest, ::testing::ValuesIn(kEditions), editionName);

TEST(InOutBox, BoundsOfEditionFour) {
  // The box takes three characters, so "1024" is cut to "102" before its range is looked at. The
  // upper bound itself is reached only by the program writes in the next test.
  const struct {
    std::string_view typed, expected;
  } cases[] = {
      {"999", "999"}, {"1024", "102"}, {"-1", "0"}, {"-0", "0"}, {"$1F", "31"},
      {"x", ""},      {"", ""},        {"07", "7"}, {" 3", "3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    DescriptorPanel p(kEdition4);
    p.type(Control::Edit8, "1");
    p.type(Control::Edit8, c.typed);
    EXPECT_EQ(p.text(Control::Edit8), c.expected);
  }
}

// A program write has no character limit, so values arise that typing cannot
// produce: the upper bound still holds, and a value that does not convert at
// any step (beyond 64 bits, or beyond 32 bits after the rewrite) empties the box.
TEST(NumberBoxProgramWrite, UnlimitedTextsAreCheckedAllTheSame) {
  // Several cases sit on both sides of a limit. 2147483647 still converts and is brought down to
  // 32767, while 2147483648 does not convert and empties the box instead of being brought down. In
  // edition 2, -2147483648 is kept and -2147483649 empties the box.
  const struct {
    const Edition* ed;
    Control box;
    std::string_view written, expected;
  } cases[] = {
      {&kEdition4, Control::Edit8, "1025", "1024"},
      {&kEdition4, Control::Edit8, "1024", "1024"},
      {&kEdition4, Control::Edit8, "-2147483648", "0"},
      {&kEdition1, Control::Edit2, "  0000000000012", "12"},
      {&kEdition1, Control::Edit3, "2147483647", "32767"},
      {&kEdition1, Control::Edit3, "2147483648", ""},
      {&kEdition3, Control::Edit3, "-2147483648", "0"},
      {&kEdition2, Control::Edit3, "-2147483648", "-2147483648"},
      {&kEdition2, Control::Edit3, "-2147483649", ""},
      {&kEdition2, Control::Edit2, "9223372036854775807", ""},
      {&kEdition2, Control::Edit2, "9223372036854775808", ""},
      {&kEdition2, Control::Edit2, "0x7FFFFFFF", "255"},
      {&kEdition3, Control::Edit2, "-0x80000000", "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "edition " << c.ed->number << " '" << c.written << "'");
    DescriptorPanel p(*c.ed);
    // Written with setText because type would cut these texts to the box's limit before the check
    // could see them.
    p.setText(c.box, std::string(c.written));
    EXPECT_EQ(p.text(c.box), c.expected);
  }
}

// The handler's own writes raise the change event again; the view sees each
// text once, and the nested runs add nothing of their own.
TEST(NumberBoxNotifications, EachChangeOfTheTextIsSeenOnce) {
  // "-05" in edition 3 shows all the stages: the text as typed, then its plain form "-5", then the
  // lower bound 0. "0" gives no event because the box starts with it, and "0\n" becomes the same
  // text once the line break is dropped.
  const struct {
    const Edition* ed;
    std::string_view typed;
    std::vector<std::string> seen;
  } cases[] = {
      {&kEdition1, "007", {"007", "7"}},
      {&kEdition1, "999", {"999", "255"}},
      {&kEdition1, "12a", {"12a", ""}},
      {&kEdition1, "-5", {"-5"}},
      {&kEdition3, "-5", {"-5", "0"}},
      {&kEdition3, "-05", {"-05", "-5", "0"}},
      {&kEdition1, "", {""}},
      {&kEdition1, "0", {}},
      {&kEdition1, "0\n", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "edition " << c.ed->number << " '" << c.typed << "'");
    DescriptorPanel p(*c.ed);
    // Made and registered before the typing, so its history holds each text the box passes
    // through, in order and with any repetition.
    MirrorObserver mirror(p);
    p.addObserver(&mirror);
    p.type(Control::Edit2, c.typed);
    EXPECT_EQ(mirror.edit2History, c.seen);
    mirror.expectInStep();
  }
}

// ---------------------------------------------------------------- text filtering and limits

TEST(TypedText, LineBreaksCrAndNulAreDroppedBeforeTheLimit) {
  // The sv suffix keeps the length of the literal, so the text goes on past a NUL character. In
  // the second case eight break characters come before the letters; if they counted, they would
  // use up the whole limit of eight and leave nothing.
  const struct {
    Control box;
    std::string_view typed, expected;
  } cases[] = {
      {Control::Edit1, "a\nb\rc\0d"sv, "abcd"},
      {Control::Edit1, "\r\n\r\n\r\n\r\nabcdefghij"sv, "abcdefgh"},
      {Control::Edit4, "file\r\n[Close]"sv, "file[Clo"},
      {Control::Edit2, "1\n2\r3"sv, "123"},
      {Control::Edit3, "\0\0005"sv, "5"},
      {Control::Edit5, "п\0р\nо"sv, "про"},
      {Control::Edit1, "\n\n\n"sv, ""},
  };
  for (const auto& c : cases) {
    // Prints control characters as escapes, so that a failing case can be read in the output.
    SCOPED_TRACE(::testing::PrintToString(std::string(c.typed)));
    DescriptorPanel p(kEdition4);
    p.type(c.box, c.typed);
    EXPECT_EQ(p.text(c.box), c.expected);
  }
}

TEST(TypedText, LimitsCountCharactersNotBytes) {
  // A character may take one to four bytes, and a stray byte counts as one: \xe2\x82 uses two of
  // the eight places and leaves room for "abcdef". Some literals are split after the escape
  // because letters such as a to f would otherwise be read as further hexadecimal digits.
  const struct {
    Control box;
    std::string_view typed, expected;
  } cases[] = {
      {Control::Edit1, "процессор1", "процессо"},  // 8 two-byte characters
      {Control::Edit6, "файлы", "файлы"},
      {Control::Edit4, "ab\nвгдежзий", "abвгдежз"},
      {Control::Edit1, "1234567€x", "1234567€"},  // three-byte character kept whole
      {Control::Edit1, "1234567\U0001F600x", "1234567\U0001F600"},  // four bytes
      {Control::Edit1, "12345678€", "12345678"},
      {Control::Edit8, "١٢٣٤", ""},  // Arabic-Indic digits: 3 characters, not a number
      // Bytes that start no well-formed sequence count one character each.
      {Control::Edit1, "\xff\xfe\xff\xfe\xff\xfe\xff\xfe\xff\xfe",
       "\xff\xfe\xff\xfe\xff\xfe\xff\xfe"},
      {Control::Edit1, "1234567\xd0", "1234567\xd0"},
      {Control::Edit1,
       "\xd0"
       "abcdefgh",
       "\xd0"
       "abcdefg"},
      {Control::Edit1,
       "\xe2\x82"
       "abcdefgh",
       "\xe2\x82"
       "abcdef"},
      {Control::Edit1,
       "\xc0\xaf"
       "abcdefgh",
       "\xc0\xaf"
       "abcdef"},  // overlong form
      {Control::Edit1,
       "\xed\xa0\x80"
       "abcdefgh",
       "\xed\xa0\x80"
       "abcde"},  // surrogate
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::string(c.typed)));
    DescriptorPanel p(kEdition4);
    p.type(c.box, c.typed);
    EXPECT_EQ(p.text(c.box), c.expected);
  }
}

TEST(ProgramText, HasNoLimitButDropsLineBreaks) {
  DescriptorPanel p(kEdition2);
  // Seventeen characters, kept whole, where typing into the same box would stop at eight.
  p.setText(Control::Edit1, "averyverylongname");
  EXPECT_EQ(p.text(Control::Edit1), "averyverylongname");
  // Built from a string_view so that the NUL and the letter after it are part of the text that is
  // written.
  p.setText(Control::Edit4, std::string("x\r\ny\0z"sv));
  EXPECT_EQ(p.text(Control::Edit4), "xyz");
  // The break is dropped before the number is checked; otherwise the text would not convert and
  // the box would end up empty.
  p.setText(Control::Edit3, std::string("1\n2"));
  EXPECT_EQ(p.text(Control::Edit3), "12");
}

TEST(EqualText, WritesNothingAndTellsNobody) {
  DescriptorPanel p(kEdition4);
  p.type(Control::Edit1, "proces12345");  // cut to "proces12"
  p.pick(0, DISK0);
  p.type(Control::Edit4, "f");
  // Registered after the set-up, so the total counts nothing but the repeated writes below.
  CountingObserver obs;
  p.addObserver(&obs);

  // The comparison is made with the text after dropping and cutting. What was typed differs from
  // the earlier input, but both are cut to "proces12". In the same way "\r0\n" further down equals
  // the "0" already held.
  p.type(Control::Edit1, "proces12999");  // cut to the same text
  p.setText(Control::Edit1, "proces12");
  p.type(Control::Edit2, "0");
  p.type(Control::Edit2, "\r0\n");
  p.setText(Control::Edit3, "512");
  p.setText(Control::Edit8, "0");
  p.type(Control::Edit4, "f");
  p.setItemIndex(1, BLANK);

  EXPECT_EQ(obs.total, 0);
  EXPECT_EQ(p.text(Control::Edit4), "f");
  EXPECT_TRUE(p.fileShown(0));
}

TEST(Observers, RemovedOrDuplicateObserverIsToldOnlyAsRegistered) {
  DescriptorPanel p(kEdition1);
  CountingObserver a, b;
  p.addObserver(&a);
  // The second registration must not make a hear things twice. It is told of "x" and "y", two in
  // all, while b, removed in between, is told of "x" alone.
  p.addObserver(&a);
  p.addObserver(&b);
  p.type(Control::Edit1, "x");
  p.removeObserver(&b);
  p.type(Control::Edit1, "y");
  EXPECT_EQ(a.count[Control::Edit1], 2);
  EXPECT_EQ(b.count[Control::Edit1], 1);
}

// ---------------------------------------------------------------- device boxes

TEST(NotSel, TrueExactlyWhenNoRealDeviceIsNamedTwice) {
  // Only a real device counts as named twice. Blank may fill two or three boxes, and the colliding
  // boxes need not be neighbours.
  const struct {
    std::array<int, 3> boxes;
    bool compatible;
  } cases[] = {
      {{BLANK, BLANK, BLANK}, true},  {{DISK0, DISK1, TAPE0}, true},
      {{TAPE1, PLTTR, PRINT}, true},  {{DISK0, BLANK, BLANK}, true},
      {{DISK0, DISK0, BLANK}, false}, {{DISK0, BLANK, DISK0}, false},
      {{BLANK, TAPE1, TAPE1}, false}, {{PLTTR, PLTTR, BLANK}, false},
      {{PRINT, BLANK, PRINT}, false}, {{DISK1, DISK1, DISK1}, false},
  };
  for (const auto& c : cases) {
    DescriptorPanel p(kEdition3);
    // Set by the program and not picked, because the handler behind a pick would turn the second
    // of two equal devices into blank before the check could see them.
    for (int b = 0; b < 3; ++b) p.setItemIndex(b, c.boxes[static_cast<std::size_t>(b)]);
    EXPECT_EQ(p._notsel(), c.compatible) << ::testing::PrintToString(c.boxes);
    EXPECT_EQ(indexes(p), c.boxes) << "_notsel changes nothing";
  }
}

struct Pick {
  int box, index;
};

// The user's picks in order, and the boxes afterwards.
TEST(DevicePick, ACollidingPickFallsBackToBlank) {
  // In the second case the box held TAPE0 and then picks the DISK0 of the first box: it ends blank
  // and does not go back to TAPE0. The last case shows that a device is free again as soon as its
  // box has changed to another.
  const struct {
    std::string_view what;
    std::vector<Pick> picks;
    std::array<int, 3> expected;
  } cases[] = {
      {"same device in the second box", {{0, DISK0}, {1, DISK0}}, {DISK0, BLANK, BLANK}},
      {"blank, not the entry it held", {{0, DISK0}, {1, TAPE0}, {1, DISK0}}, {DISK0, BLANK, BLANK}},
      {"plotter twice", {{0, PLTTR}, {2, PLTTR}}, {PLTTR, BLANK, BLANK}},
      {"printer twice", {{1, PRINT}, {0, PRINT}}, {BLANK, PRINT, BLANK}},
      {"third box against the second", {{1, TAPE1}, {2, TAPE1}}, {BLANK, TAPE1, BLANK}},
      {"first box against the third", {{2, DISK1}, {0, DISK1}}, {BLANK, BLANK, DISK1}},
      {"three different devices", {{0, DISK0}, {1, DISK1}, {2, PRINT}}, {DISK0, DISK1, PRINT}},
      {"all blank again", {{0, DISK0}, {0, BLANK}, {1, BLANK}}, {BLANK, BLANK, BLANK}},
      {"a freed device can be taken", {{0, DISK0}, {0, TAPE0}, {1, DISK0}}, {TAPE0, DISK0, BLANK}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DescriptorPanel p(kEdition2);
    for (const Pick& pk : c.picks) p.pick(pk.box, pk.index);
    EXPECT_EQ(indexes(p), c.expected);
    // Whatever the user picks, no collision remains afterwards, since a colliding pick is undone
    // at once.
    EXPECT_TRUE(p._notsel());
  }
}

// Whichever pair collides, the box whose handler runs is the one reset.
TEST(DeviceHandler, ResetsItsOwnBoxWhicheverPairCollides) {
  DescriptorPanel p(kEdition4);
  // The second and third boxes collide while the first holds a device of its own. Running the
  // first box's handler still blanks the first box and leaves the pair as it is; the third box's
  // handler then ends the collision.
  p.setItemIndex(0, TAPE0);
  p.setItemIndex(1, DISK0);
  p.setItemIndex(2, DISK0);
  p.ComboBox1Change();
  EXPECT_EQ(indexes(p), (std::array<int, 3>{BLANK, DISK0, DISK0}));
  p.ComboBox3Change();
  EXPECT_EQ(indexes(p), (std::array<int, 3>{BLANK, DISK0, BLANK}));
}

TEST(DevicePick, FileBoxShownOnlyBesideAStorageDeviceAndAlwaysEmptied) {
  for (int box = 0; box < 3; ++box) {
    for (int index = 0; index < DeviceTable::kCount; ++index) {
      SCOPED_TRACE(::testing::Message() << "box " << box << " index " << index);
      const Control file = kFileBoxes[static_cast<std::size_t>(box)];
      DescriptorPanel p(kEdition1);
      // The box starts from a storage device other than the one under test, TAPE1 or else DISK0,
      // so the file box is in use and the second pick is a real change.
      p.pick(box, index == TAPE1 ? DISK0 : TAPE1);  // a storage device first
      p.type(file, "name");
      p.pick(box, index);
      // Indexes 0 to 3 are the storage devices. The file name is emptied for these too, so a name
      // does not carry over from one disk or tape to another.
      EXPECT_EQ(p.fileShown(box), index < 4);
      EXPECT_EQ(p.text(file), "");
      for (int other = 0; other < 3; ++other)
        if (other != box) { EXPECT_FALSE(p.fileShown(other)); }
    }
  }
}

TEST(DevicePick, SequenceOfChangesOnTheFirstBox) {
  DescriptorPanel p(kEdition3);
  const struct {
    int index;
    bool shown;
  } steps[] = {{DISK0, true}, {DISK1, true}, {PLTTR, false}, {BLANK, false}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.index);
    // Each pick empties the name, so it is typed again before the next one. Going from DISK0 to
    // DISK1 must drop it even though the file box stays visible.
    p.type(Control::Edit4, "data");
    p.pick(0, s.index);
    EXPECT_EQ(p.fileShown(0), s.shown);
    EXPECT_EQ(p.text(Control::Edit4), "");
  }
}

TEST(DevicePick, PickingTheShownEntryAgainStillRunsTheHandler) {
  DescriptorPanel p(kEdition4);
  p.pick(0, DISK0);
  p.type(Control::Edit4, "a.dat");
  // Unlike the write of an equal text, which does nothing, picking the entry already shown counts
  // as a pick: the device stays and the file name is lost.
  p.pick(0, DISK0);
  EXPECT_EQ(p.itemIndex(0), DISK0);
  EXPECT_TRUE(p.fileShown(0));
  EXPECT_EQ(p.text(Control::Edit4), "");
}

TEST(DevicePick, RefusedPickHidesAndEmptiesTheFileBox) {
  DescriptorPanel p(kEdition4);
  p.pick(0, DISK0);
  p.pick(1, TAPE0);
  p.type(Control::Edit5, "tape");
  // The refused box becomes blank, and blank is not a storage device, so the same handler run also
  // hides the file box and drops the name "tape".
  p.pick(1, DISK0);
  EXPECT_EQ(p.itemIndex(1), BLANK);
  EXPECT_FALSE(p.fileShown(1));
  EXPECT_EQ(p.text(Control::Edit5), "");
}

TEST(DeviceSetItemIndex, RunsNoHandler) {
  DescriptorPanel p(kEdition4);
  p.pick(1, DISK0);
  p.type(Control::Edit5, "keep");
  p.setItemIndex(0, DISK0);  // collides, and stays so until a handler runs
  // The handler would hide the file box for a printer. Without it the box that came with DISK0
  // stays visible and keeps its text, so a caller that sets an index must run the handler itself.
  p.setItemIndex(1, PRINT);
  EXPECT_EQ(indexes(p), (std::array<int, 3>{DISK0, PRINT, BLANK}));
  EXPECT_FALSE(p.fileShown(0));
  EXPECT_TRUE(p.fileShown(1));
  EXPECT_EQ(p.text(Control::Edit5), "keep");
}

// Loading a row: the program sets the three boxes, then runs the three
// handlers once each, then writes the file names.
TEST(DeviceLoad, BoxesSetByTheProgramThenHandlersRunInOrder) {
  const struct {
    std::array<int, 3> row;
    std::array<bool, 3> shown;
  } cases[] = {
      {{DISK0, TAPE0, BLANK}, {true, true, false}},
      {{BLANK, BLANK, BLANK}, {false, false, false}},
      {{PRINT, TAPE1, DISK1}, {false, true, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.row));
    DescriptorPanel p(kEdition4);
    // Starts with three storage devices and a name in each file box, so anything left over from
    // the earlier state would show.
    p.pick(0, DISK0);
    p.pick(1, DISK1);
    p.pick(2, TAPE0);
    for (Control f : kFileBoxes) p.type(f, "old");
    // All three boxes are set before any handler runs. In the first case, setting the second box
    // to TAPE0 and running its handler at once would collide with the TAPE0 still in the third box
    // and blank it.
    for (int b = 0; b < 3; ++b) p.setItemIndex(b, c.row[static_cast<std::size_t>(b)]);
    p.ComboBox1Change();
    p.ComboBox2Change();
    p.ComboBox3Change();
    EXPECT_EQ(indexes(p), c.row);
    for (int b = 0; b < 3; ++b) {
      EXPECT_EQ(p.fileShown(b), c.shown[static_cast<std::size_t>(b)]);
      // The handlers empty the file boxes, so names written before them would be lost. This is why
      // they are written last when a row is loaded.
      EXPECT_EQ(p.text(kFileBoxes[static_cast<std::size_t>(b)]), "");
    }
  }
}

TEST(DevicePick, OutOfRangeIsIgnored) {
  DescriptorPanel p(kEdition1);
  CountingObserver obs;
  p.addObserver(&obs);
  p.pick(0, -1);
  // The count is one past the last entry and so the first index that is too large. Box 3 is
  // likewise one past the last box.
  p.pick(0, DeviceTable::kCount);
  p.pick(3, DISK0);
  p.setItemIndex(-1, DISK0);
  p.setItemIndex(1, 7);
  EXPECT_EQ(indexes(p), (std::array<int, 3>{BLANK, BLANK, BLANK}));
  EXPECT_EQ(obs.total, 0);
}

// ---------------------------------------------------------------- the view in step

TEST(Observers, AViewFollowingNotificationsStaysInStep) {
  using Step = void (*)(DescriptorPanel&);
  // The steps run in this order on one panel, each starting from the state the last one left. The
  // step for Edit8 has an effect only in edition 4; in the others the mirror must stay in step
  // while nothing happens.
  const Step steps[] = {
      [](DescriptorPanel& p) { p.type(Control::Edit1, "процессор"); },
      [](DescriptorPanel& p) { p.type(Control::Edit2, "-05"); },
      [](DescriptorPanel& p) { p.type(Control::Edit3, "0x7FFFF"); },
      [](DescriptorPanel& p) { p.type(Control::Edit8, "12"); },
      [](DescriptorPanel& p) { p.pick(0, DISK0); },
      [](DescriptorPanel& p) { p.type(Control::Edit4, "a.dat"); },
      [](DescriptorPanel& p) { p.pick(1, DISK0); },  // refused
      [](DescriptorPanel& p) { p.pick(1, PLTTR); },
      [](DescriptorPanel& p) { p.pick(2, TAPE1); },
      [](DescriptorPanel& p) { p.type(Control::Edit6, "t"); },
      [](DescriptorPanel& p) { p.setItemIndex(0, TAPE0); },
      [](DescriptorPanel& p) { p.setItemIndex(2, PRINT); },
      [](DescriptorPanel& p) { p.ComboBox1Change(); },
      [](DescriptorPanel& p) { p.ComboBox3Change(); },
      [](DescriptorPanel& p) { p.setText(Control::Edit4, "loaded"); },
      [](DescriptorPanel& p) { p.pick(0, PRINT); },
      [](DescriptorPanel& p) { p.pick(0, BLANK); },
  };
  for (const Edition* ed : kEditions) {
    DescriptorPanel p(*ed);
    MirrorObserver mirror(p);
    p.addObserver(&mirror);
    for (std::size_t i = 0; i < std::size(steps); ++i) {
      SCOPED_TRACE(::testing::Message() << "edition " << ed->number << " step " << i);
      steps[i](p);
      // Compared after every step and not just at the end, so a notification that is missing
      // cannot be hidden by a later one, and the trace names the step at fault.
      mirror.expectInStep();
    }
  }
}

}  // namespace
}  // namespace procsim
