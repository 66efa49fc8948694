// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/row_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/number_text.h"
#include "core_test_support.h"

namespace procsim {
namespace {

using test::makeRow;
using test::names;
using test::Proc;

// A bare row: a name in sub-item 0 and a caption.
ProcessRow& addNamed(RowList& list, const std::string& name, const std::string& caption) {
  // The caption is set last because that call moves the row to its sorted place; the name is
  // already there when observers hear of the move. The reference stays on the same row through the
  // move, so it can be returned.
  ProcessRow& row = list.add();
  row.setSubItem(sub::Name, name);
  row.setCaption(caption);
  return row;
}

// Reads the rows by position, so comparing the result checks their order as well as their texts.
std::vector<std::string> captions(const RowList& list) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < list.count(); ++i) out.push_back(list.item(i)->caption());
  return out;
}

// Records every notification as a short text.
struct Recorder : RowListObserver {
  // A question mark marks the notification sent before the change, so an insertion at the end of a
  // two-row list gives "insert? 2" and then "insert 2". A move reads from>to, as in "move 2>1".
  std::vector<std::string> events;
  void rowAboutToBeInserted(const RowList&, std::size_t i) override { add("insert?", i); }
  void rowInserted(const RowList&, std::size_t i) override { add("insert", i); }
  void rowAboutToBeRemoved(const RowList&, std::size_t i) override { add("remove?", i); }
  void rowRemoved(const RowList&, std::size_t i) override { add("remove", i); }
  void rowAboutToBeMoved(const RowList&, std::size_t from, std::size_t to) override {
    events.push_back("move? " + std::to_string(from) + ">" + std::to_string(to));
  }
  void rowMoved(const RowList&, std::size_t from, std::size_t to) override {
    events.push_back("move " + std::to_string(from) + ">" + std::to_string(to));
  }
  void rowChanged(const RowList&, std::size_t i) override { add("change", i); }
  void selectionChanged(const RowList&) override { events.push_back("selection"); }

 private:
  void add(const char* what, std::size_t i) {
    events.push_back(std::string(what) + " " + std::to_string(i));
  }
};

// ---- Order --------------------------------------------------------------------

TEST(RowListOrder, CaptionsCompareByteByByte) {
  RowList list("away");
  // The two-byte text begins with 0xC3, which is 195 unsigned but negative as a signed char. Its
  // place at the very end, not the front, shows that bytes are compared as unsigned values.
  for (const char* c : {"a", "FF", "\xC3\xA9", "AB", "0A", "A", "FF0200", "000000", "~", "Z"})
    addNamed(list, c, c);
  // Digits before capitals before small letters; a prefix first; bytes above
  // 127 after every ASCII character.
  EXPECT_EQ(captions(list), (std::vector<std::string>{"000000", "0A", "A", "AB", "FF", "FF0200",
                                                      "Z", "a", "~", "\xC3\xA9"}));
}

TEST(RowListOrder, EqualKeysKeepArrivalAndAHigherPriorityGoesAhead) {
  Simulation sim(kEdition4);
  makeRow(sim, sim.available, {"A", 5, 100});
  makeRow(sim, sim.available, {"B", 5, 100});
  makeRow(sim, sim.available, {"C", 5, 100});
  EXPECT_EQ(names(sim.available), (std::vector<std::string>{"A", "B", "C"}));
  makeRow(sim, sim.available, {"D", 6, 100});
  EXPECT_EQ(names(sim.available), (std::vector<std::string>{"D", "A", "B", "C"}));
  // At equal priority less memory ranks higher: 99 against 100 puts E ahead of A, B and C. D stays
  // first because its priority 6 against 5 decides before memory is looked at.
  makeRow(sim, sim.available, {"E", 5, 99});
  EXPECT_EQ(names(sim.available), (std::vector<std::string>{"D", "E", "A", "B", "C"}));

  Recorder rec;
  sim.available.addObserver(&rec);
  // Index 2 is A, the first of three rows with the same caption. If the row were taken out and put
  // back behind its equals, the order would become D, E, B, C, A, so this row would give away a
  // needless sort.
  sim.available.item(2)->setCaption(sim.available.item(2)->caption());
  EXPECT_EQ(names(sim.available), (std::vector<std::string>{"D", "E", "A", "B", "C"}));
  EXPECT_TRUE(rec.events.empty()) << "the same caption must neither sort nor notify";
  // The recorder is declared after the simulation and so is destroyed before it. Taking it off
  // here keeps the list from holding a pointer to a dead observer.
  sim.available.removeObserver(&rec);
}

TEST(RowListOrder, EditionOneKeepsArrivalForEqualPriorityWhateverTheMemory) {
  Simulation sim(kEdition1);
  // By the order of edition 4, small would go ahead of big, since 10 is less than 30000 at the
  // same priority. Here memory plays no part, so the two keep their arrival order and only the
  // priority 6 of the third row moves it.
  makeRow(sim, sim.away, {"big", 5, 30000});
  makeRow(sim, sim.away, {"small", 5, 10});
  makeRow(sim, sim.away, {"high", 6, 30000});
  EXPECT_EQ(names(sim.away), (std::vector<std::string>{"high", "big", "small"}));
}

TEST(RowListOrder, AddingDoesNotSortUntilTheCaptionIsSet) {
  RowList list("available");
  addNamed(list, "x", "B");
  addNamed(list, "y", "C");
  // An empty caption is less than "B", so a sorting add would put this row at index 0. It stays at
  // index 2 until its caption is set, which means that between add and setCaption the list is not
  // in sorted order.
  ProcessRow& fresh = list.add();
  fresh.setSubItem(sub::Name, "new");
  EXPECT_EQ(names(list), (std::vector<std::string>{"x", "y", "new"}));  // empty caption, at the end
  fresh.setSubItem(sub::Priority, "7");                                 // sub-items do not sort
  EXPECT_EQ(list.item(2), &fresh);
  fresh.setCaption("A");
  EXPECT_EQ(names(list), (std::vector<std::string>{"new", "x", "y"}));
}

// One caption change on the six-row start list. The index is the row's position before the change,
// order holds the names afterwards, and events is exactly what the recorder must have heard, with
// the final "change" at the new position.
struct CaptionChange {
  const char* what;
  std::size_t index;
  const char* caption;
  std::vector<std::string> order;
  std::vector<std::string> events;
};

// Among equal captions the changed row keeps its side: coming from ahead it lands before them,
// coming from behind it lands after them. So a, set to "20" at index 0, goes to 1 before b and c,
// while e from index 5 goes to 4 after both. The caption "2" sorts between "15" and "20", so b
// changes without moving.
TEST(RowListOrder, ChangedCaptionTakesTheStableSortPlace) {
  // Start: a:10 p:15 b:20 c:20 y:25 e:30
  const CaptionChange cases[] = {
      {"down into equals, from ahead of them",
       0,
       "20",
       {"p", "a", "b", "c", "y", "e"},
       {"move? 0>1", "move 0>1", "change 1"}},
      {"up into equals, from behind them",
       5,
       "20",
       {"a", "p", "b", "c", "e", "y"},
       {"move? 5>4", "move 5>4", "change 4"}},
      {"up to join one row from behind",
       3,
       "15",
       {"a", "p", "c", "b", "y", "e"},
       {"move? 3>2", "move 3>2", "change 2"}},
      {"down to join one row from ahead",
       1,
       "25",
       {"a", "b", "c", "p", "y", "e"},
       {"move? 1>3", "move 1>3", "change 3"}},
      {"down to join the last from ahead",
       2,
       "30",
       {"a", "p", "c", "y", "b", "e"},
       {"move? 2>4", "move 2>4", "change 4"}},
      {"a different text of the same place", 2, "2", {"a", "p", "b", "c", "y", "e"}, {"change 2"}},
      {"the same text", 3, "20", {"a", "p", "b", "c", "y", "e"}, {}},
      {"to the very front",
       4,
       "",
       {"y", "a", "p", "b", "c", "e"},
       {"move? 4>0", "move 4>0", "change 0"}},
      {"to the very end",
       0,
       "ZZ",
       {"p", "b", "c", "y", "e", "a"},
       {"move? 0>5", "move 0>5", "change 5"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RowList list("away");
    // The captions come in ascending order, so each row stays where it was appended and the
    // indexes in the cases hold. b and c share "20", with b ahead by arrival.
    for (const auto& [n, k] : std::vector<std::pair<const char*, const char*>>{
             {"a", "10"}, {"p", "15"}, {"b", "20"}, {"c", "20"}, {"y", "25"}, {"e", "30"}})
      addNamed(list, n, k);
    // Registered after the rows are built, so that the events hold nothing but the effect of the
    // one caption change.
    Recorder rec;
    list.addObserver(&rec);
    ProcessRow* row = list.item(c.index);
    row->setCaption(c.caption);
    EXPECT_EQ(names(list), c.order);
    EXPECT_EQ(rec.events, c.events);
    EXPECT_EQ(row->caption(), c.caption);
    // The names are unique here, so the row's name finds its expected position in the wanted
    // order, and indexOf must give the same number.
    const auto at = std::find(c.order.begin(), c.order.end(), row->subItem(sub::Name));
    EXPECT_EQ(list.indexOf(*row), static_cast<std::size_t>(at - c.order.begin()));
    list.removeObserver(&rec);
  }
}

// Many random additions, caption changes, removals and sub-item writes over few
// distinct captions (so equal keys abound), checked after every step against a
// list that sorts itself the plain way: a whole stable sort whenever a caption
// changes to a different text. A mirror fed only by notifications must follow.
TEST(RowListOrder, MatchesAWholeStableSortAndItsNotifications) {
  // Some texts are prefixes of others and one is a byte above 127, so ties, prefixes and unsigned
  // comparison all come up in the random runs.
  const std::vector<std::string> pool{"", "0", "00", "0A", "A", "A0", "B", "FF", "\x80"};
  for (unsigned seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    // The seed is fixed and appears in the trace, so a failing run can be repeated with the same
    // library.
    std::mt19937 rng(seed);
    const auto pick = [&](std::size_t n) {
      // Gives a number from 0 to n - 1. n must be at least 1, because for 0 the unsigned n - 1
      // would wrap round to the largest value.
      return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng);
    };
    RowList list("available");
    test::Mirror mirror;
    list.addObserver(&mirror);
    struct ModelRow {
      std::string id, caption;
    };
    std::vector<ModelRow> model;
    int next = 0;
    for (int step = 0; step < 400; ++step) {
      const std::size_t op = pick(20);
      // Of twenty equally likely draws, eight add a row, seven set a caption, three remove a row
      // and two write a sub-item, so the list tends to grow. An empty model adds whatever was
      // drawn, which also keeps pick from being called with 0 in the other branches.
      if (op < 8 || model.empty()) {
        const std::string id = std::to_string(next++);
        // A new row always gets a key, never the empty text it starts with.
        const std::string caption = pool[1 + pick(pool.size() - 1)];
        ProcessRow& row = list.add();
        row.setSubItem(sub::Name, id);
        // The model row goes in at the end with an empty caption, just as list.add() leaves the
        // real one, so both start the sort from the same arrangement. With an empty text drawn,
        // neither side would sort and the row would stay at the end, out of order.
        model.push_back({id, ""});
        row.setCaption(caption);
        if (caption != model.back().caption) {
          model.back().caption = caption;
          std::stable_sort(model.begin(), model.end(), [](const ModelRow& x, const ModelRow& y) {
            return x.caption < y.caption;
          });
        }
      } else if (op < 15) {
        // One index serves both the list and the model. This works because the checks at the end
        // of the previous step proved that they hold the same rows in the same order.
        const std::size_t i = pick(model.size());
        const std::string caption = pool[pick(pool.size())];
        list.item(i)->setCaption(caption);
        if (caption != model[i].caption) {
          model[i].caption = caption;
          std::stable_sort(model.begin(), model.end(), [](const ModelRow& x, const ModelRow& y) {
            return x.caption < y.caption;
          });
        }
      } else if (op < 18) {
        const std::size_t i = pick(model.size());
        list.remove(*list.item(i));
        model.erase(model.begin() + static_cast<std::ptrdiff_t>(i));
      } else {
        // The model does nothing here: a write to a sub-item must leave order and captions as they
        // are, and the checks below would find any row that moved.
        list.item(pick(model.size()))->setSubItem(sub::Memory, std::to_string(step));
      }
      // ASSERT rather than EXPECT, because once the two differ in length or order, the shared
      // indexes of later steps would mean nothing.
      ASSERT_EQ(list.count(), model.size());
      for (std::size_t i = 0; i < model.size(); ++i) {
        ASSERT_EQ(list.item(i)->subItem(sub::Name), model[i].id)
            << "step " << step << " position " << i;
        ASSERT_EQ(list.item(i)->caption(), model[i].caption);
        // indexOf must be the exact reverse of item at every position, not just for the row that
        // was last touched.
        ASSERT_EQ(list.indexOf(*list.item(i)), i);
      }
      ASSERT_EQ(mirror.failures, 0) << "step " << step;
      ASSERT_EQ(mirror.rows.size(), list.count());
    }
    list.removeObserver(&mirror);
  }
}

// ---- Positions, notifications, selection, references ---------------------------

TEST(RowList, PositionsBeyondTheEndYieldNoRow) {
  RowList list("run");
  EXPECT_EQ(list.item(0), nullptr);
  EXPECT_TRUE(list.empty());
  ProcessRow& r = addNamed(list, "r", "FF");
  EXPECT_EQ(list.item(0), &r);
  EXPECT_EQ(list.item(1), nullptr);
  // This is the largest possible index. A bounds test written as i + 1 <= count would wrap to 0
  // and let it through.
  EXPECT_EQ(list.item(static_cast<std::size_t>(-1)), nullptr);

  RowList other("away");
  // The foreign row has the same caption and the same position 0 as r, so a lookup that went by
  // text or position instead of by the row itself would find it in the wrong list.
  ProcessRow& o = addNamed(other, "o", "FF");
  EXPECT_FALSE(list.indexOf(o).has_value());
  list.remove(o);  // a row of another list is not removed
  EXPECT_EQ(other.item(0), &o);
  EXPECT_EQ(list.count(), 1u);
}

TEST(RowList, NotifiesInsertRemoveMoveAndChangeAtTheirIndexes) {
  RowList list("away");
  addNamed(list, "a", "10");
  addNamed(list, "b", "20");
  Recorder rec;
  list.addObserver(&rec);
  list.addObserver(&rec);  // registering twice notifies once

  // The new row enters at index 2 with an empty caption. The caption "15" then takes it between
  // "10" and "20", so it is reported as a move 2>1 followed by a change at index 1.
  ProcessRow& c = list.add();
  c.setSubItem(sub::Name, "c");
  c.setSubItem(sub::Name, "c");  // the same text again: nothing
  c.setCaption("15");
  // Replacing the whole set of texts is reported as a single change, not as one for each text.
  list.item(0)->setSubItems({"a", "1"});
  list.item(0)->setSubItems({"a", "1"});  // unchanged: nothing
  list.remove(*list.item(1));
  EXPECT_EQ(rec.events,
            (std::vector<std::string>{"insert? 2", "insert 2", "change 2", "move? 2>1", "move 2>1",
                                      "change 1", "change 0", "remove? 1", "remove 1"}));
  EXPECT_EQ(names(list), (std::vector<std::string>{"a", "b"}));

  rec.events.clear();
  list.removeObserver(&rec);
  addNamed(list, "d", "00");
  EXPECT_TRUE(rec.events.empty());
}

TEST(RowList, SelectionFollowsItsRowAndReadsNoneAfterDelete) {
  RowList list("available");
  addNamed(list, "a", "10");
  ProcessRow& b = addNamed(list, "b", "20");
  addNamed(list, "c", "30");
  Recorder rec;
  list.addObserver(&rec);

  list.select(&b);
  EXPECT_EQ(list.selected(), &b);
  list.select(&b);  // already selected: no notification
  // "first" goes to the front and pushes b from index 1 to 2. Then c, set to "05", moves from
  // behind b to index 1 and pushes it on to 3. The selection has to stay on the row, not on the
  // index.
  addNamed(list, "first", "00");
  list.item(3)->setCaption("05");  // c moves ahead of b
  EXPECT_EQ(names(list), (std::vector<std::string>{"first", "c", "a", "b"}));
  EXPECT_EQ(list.selected(), &b);
  EXPECT_EQ(list.indexOf(b), 3u);
  b.setCaption("01");  // the selected row itself moves
  EXPECT_EQ(list.selected(), &b);
  EXPECT_EQ(list.indexOf(b), 1u);
  // The one event comes from the first select. Neither the repeated select nor the moves of b and
  // of other rows may report a change of selection.
  EXPECT_EQ(std::count(rec.events.begin(), rec.events.end(), "selection"), 1);

  rec.events.clear();
  // The loss of the selection is reported last, after both removal notifications, when the list
  // already reads no selection.
  list.remove(b);
  EXPECT_EQ(list.selected(), nullptr);
  EXPECT_EQ(rec.events, (std::vector<std::string>{"remove? 1", "remove 1", "selection"}));

  // A row of another list is not taken as the selection; nullptr clears it.
  RowList other("away");
  ProcessRow& o = addNamed(other, "o", "00");
  list.select(list.item(0));
  // The refused call leaves the earlier selection in place; it does not clear it.
  list.select(&o);
  EXPECT_EQ(list.selected(), list.item(0));
  list.clearSelection();
  EXPECT_EQ(list.selected(), nullptr);
  // Removing a row that is not selected leaves the selection alone.
  list.select(list.item(1));
  // Held as a pointer, because removing index 0 moves this row from index 1 to 0. The selection is
  // then compared with the row itself.
  ProcessRow* kept = list.item(1);
  list.remove(*list.item(0));
  EXPECT_EQ(list.selected(), kept);
  list.removeObserver(&rec);
}

TEST(RowRef, ReadsNoneOnceItsRowIsDeleted) {
  RowList list("away");
  ProcessRow& a = addNamed(list, "a", "10");
  ProcessRow& b = addNamed(list, "b", "20");
  RowRef ra(&a);
  RowRef rb(&b);
  // The copy has to follow the row in its own right: after the removal it must read none just as
  // the one it was made from.
  RowRef copy = ra;
  RowRef none;
  RowRef fromNull(nullptr);
  EXPECT_FALSE(none);
  EXPECT_FALSE(fromNull);
  EXPECT_EQ(ra.get(), &a);
  EXPECT_TRUE(copy.refersTo(&a));
  EXPECT_FALSE(copy.refersTo(&b));
  // An empty reference names no row, and so it does not count as referring to null either.
  EXPECT_FALSE(none.refersTo(nullptr));

  a.setCaption("30");  // a move keeps the reference on its row
  EXPECT_EQ(ra.get(), &a);
  EXPECT_EQ(list.indexOf(a), 1u);

  // From here on the test asks the two RowRefs and no longer touches the plain reference a, which
  // gives no sign that its row has gone.
  list.remove(a);
  EXPECT_FALSE(ra);
  EXPECT_EQ(ra.get(), nullptr);
  EXPECT_EQ(copy.get(), nullptr);
  EXPECT_EQ(rb.get(), &b);

  // b still exists at this point, so the reference reads none because of the reset and not because
  // of a removal.
  rb.reset();
  EXPECT_FALSE(rb);
}

TEST(RowRef, ReadsNoneOnceItsListIsGone) {
  // Declared outside the block so that it outlives the list. No remove call is made: the
  // destruction of the list itself has to empty the reference.
  RowRef ref;
  {
    RowList list("away");
    ref = RowRef(&addNamed(list, "a", "10"));
    EXPECT_TRUE(ref);
  }
  EXPECT_FALSE(ref);
  EXPECT_EQ(ref.get(), nullptr);
}

TEST(RowRef, AReferenceHeldByAnObserverSurvivesTheRemoval) {
  // A view that reads the row while it is told of its removal must find it whole.
  struct Reader : RowListObserver {
    // Holds a copy of the text and not a pointer, so that it can still be checked after the row is
    // gone.
    std::string seen;
    void rowAboutToBeRemoved(const RowList& l, std::size_t i) override {
      // The notification comes before the removal, so the index still leads to the row and its
      // texts can still be read.
      seen = l.item(i)->subItem(sub::Name);
    }
  } reader;
  RowList list("available");
  addNamed(list, "a", "10");
  list.addObserver(&reader);
  list.remove(*list.item(0));
  EXPECT_EQ(reader.seen, "a");
  list.removeObserver(&reader);
}

// The devices a row names, read from its texts.
unsigned devicesFromTexts(const ProcessRow& row) {
  unsigned bits = 0;
  for (int k = 0; k < 3; ++k) {
    // Bit d stands for the device with index d. A text that names no real device gives a negative
    // index and adds nothing, which also keeps the shift valid. PLTTR (4) and PRINT (5) together
    // give 16 + 32 = 48.
    const int d = DeviceTable::realDeviceOf(row.subItem(sub::device(k)));
    if (d >= 0) bits |= 1u << d;
  }
  return bits;
}

TEST(ProcessRow, DeviceBitsFollowEveryWriteOfTheTexts) {
  Simulation sim(kEdition4);
  ProcessRow& row = sim.away.add();
  const auto expectBits = [&](unsigned want, const char* after) {
    EXPECT_EQ(row.deviceBits(), want) << after;
    EXPECT_EQ(row.deviceBits(), devicesFromTexts(row)) << after;
  };
  expectBits(0, "a new row");
  // A new row has no sub-items at all. Three empty ones fill the places of name, priority and
  // memory, so that the next text lands on the first device.
  for (int i = 0; i < 3; ++i) row.appendSubItem();
  row.appendSubItem("PLTTR");  // index 3, the first device
  expectBits(1u << 4, "appendSubItem");
  row.setSubItem(sub::Device3, "PRINT");  // creates the missing sub-items on the way
  expectBits(1u << 4 | 1u << 5, "setSubItem beyond the end");
  // Overwriting PLTTR must clear bit 4 as well as set bit 0. Code that merely added bits would
  // fail here.
  row.setSubItem(sub::Device1, "DISK0");
  expectBits(1u << 0 | 1u << 5, "setSubItem over a device");
  row.setSubItem(sub::File1, "DISK1");  // a file name is no device
  expectBits(1u << 0 | 1u << 5, "setSubItem of a file name");
  // Device names are matched with their case, so the small letters name no device and bit 1 stays
  // clear.
  row.setSubItem(sub::Device2, "disk1");
  expectBits(1u << 0 | 1u << 5, "a text that names no device");
  // Replaces all ten texts at once. Of the three device texts at indexes 3 to 5 only TAPE0 names a
  // device, so bits 0 and 5 must go and bit 2 alone remains.
  row.setSubItems({"n", "1", "2", " ", "", "TAPE0", "f", " ", "", "3"});
  expectBits(1u << 2, "setSubItems");
  ProcessRow& copy = sim.available.add();
  sim.CopyItem(copy, row);
  EXPECT_EQ(copy.deviceBits(), 1u << 2);
  // DelDevInOut releases devices only at a count of zero, and the count was "3". The copy was made
  // before this, so its own bit must survive the release.
  row.setSubItem(sub::InOut, "0");
  sim.DelDevInOut(row);
  expectBits(0, "DelDevInOut");
  EXPECT_EQ(copy.deviceBits(), 1u << 2);
}

TEST(ProcessRow, NumbersFollowEveryWriteOfTheTexts) {
  Simulation sim(kEdition2);
  ProcessRow& row = sim.away.add();
  EXPECT_THROW(row.priorityNumber(), ConvertError);  // no text yet
  row.appendSubItem("n");
  row.appendSubItem("-5");
  EXPECT_EQ(row.priorityNumber(), -5);
  EXPECT_THROW(row.memoryNumber(), ConvertError);
  row.setSubItem(sub::Memory, "512");
  EXPECT_EQ(row.memoryNumber(), 512);
  row.setSubItem(sub::Priority, "$1F");  // the same rules as StrToInt
  EXPECT_EQ(row.priorityNumber(), 31);
  row.setSubItem(sub::Priority, "12a");
  EXPECT_THROW(row.priorityNumber(), ConvertError);
  // One more than the largest 32-bit signed number, so it fails to convert. The smallest one,
  // -2147483648, is accepted further down.
  row.setSubItem(sub::Priority, "2147483648");
  EXPECT_THROW(row.priorityNumber(), ConvertError);
  row.setSubItems({"n", "7", "-2147483648"});
  EXPECT_EQ(row.priorityNumber(), 7);
  EXPECT_EQ(row.memoryNumber(), std::numeric_limits<std::int32_t>::min());
  ProcessRow& copy = sim.available.add();
  sim.CopyItem(copy, row);
  EXPECT_EQ(copy.priorityNumber(), 7);
  // Dropping the texts must also drop any number read from them earlier: the memory was just read
  // as a valid value and has to fail now.
  row.setSubItems({"n"});
  EXPECT_THROW(row.memoryNumber(), ConvertError);
  EXPECT_EQ(copy.memoryNumber(), std::numeric_limits<std::int32_t>::min());

  // A comparison meets the same failure as parsing the text would.
  ProcessRow& other = makeRow(sim, sim.away, {"o", 1, 1});
  EXPECT_THROW(sim.CompareItem(other, row), ConvertError);
  // The result is true when the second row outranks the first, and the copy still has priority 7
  // against 1.
  EXPECT_TRUE(sim.CompareItem(other, copy));
}

// The summary that a list keeps beside each row must match the row after any
// write and any move, or a pass would place processes by stale devices.
TEST(RowList, SummariesFollowTheirRowsThroughWritesAndMoves) {
  Simulation sim(kEdition4);
  RowList& list = sim.away;
  const auto check = [&](const char* after) {
    for (std::size_t i = 0; i < list.count(); ++i) {
      // The wanted summary is asked of the row and the other one of the list at the same index, so
      // an entry that is stale or sits beside the wrong row shows up as a difference.
      const RowSummary want = list.item(i)->summary();
      const RowSummary& got = list.summary(i);
      EXPECT_EQ(got.devices, want.devices) << after << " at " << i;
      EXPECT_EQ(got.numbers, want.numbers) << after << " at " << i;
      // The two figures are compared only when the row has usable numbers. A new row without texts
      // is checked for its devices and its flag alone.
      if (want.numbers) {
        EXPECT_EQ(got.priority, want.priority) << after << " at " << i;
        EXPECT_EQ(got.memory, want.memory) << after << " at " << i;
      }
    }
  };
  ProcessRow& a = makeRow(sim, list, {"a", 1, 10});
  ProcessRow& b = makeRow(sim, list, {"b", 9, 20});
  check("two rows");
  a.setSubItem(sub::Device2, "TAPE1");
  a.setSubItem(sub::Memory, "5");
  check("writes");
  a.setCaption(sim.RowKey(200, 5));  // moves ahead of b
  // Written after the caption has moved a from index 1 to 0, so the write must reach the summary
  // at the new index and not the entry the row has left.
  a.setSubItem(sub::Priority, "200");
  check("a move");
  b.setSubItems(a.subItems());
  check("a whole copy");
  ProcessRow& c = list.add();
  check("a new row");
  sim.CopyItem(c, a);
  check("a copy into the new row");
  // a stands at index 0 with the other two rows behind it, so the removal shifts both of their
  // summaries down by one.
  list.remove(a);
  check("a removal");
}

TEST(RowList, NameCountsFollowEveryWayANameIsWritten) {
  Simulation sim(kEdition4);
  RowList& list = sim.away;
  // The counts as a scan of the rows finds them.
  const auto check = [&](const char* after) {
    // The empty text counts rows without a name, including those with no sub-items at all. "c" is
    // borne by no row and must count 0 throughout.
    for (const std::string name : {"", "a", "b", "c", "\xd0\x96"}) {
      std::size_t scanned = 0;
      for (std::size_t i = 0; i < list.count(); ++i)
        scanned += list.item(i)->subItem(sub::Name) == name;
      EXPECT_EQ(list.countNamed(name), scanned) << after << ", name '" << name << "'";
    }
  };
  ProcessRow& a = makeRow(sim, list, {"a", 1, 10});
  ProcessRow& b = makeRow(sim, list, {"b", 9, 20});
  check("two rows");
  ProcessRow& bare = list.add();
  check("a row without sub-items");
  bare.appendSubItem("\xd0\x96");
  check("its name appended");
  // The rename must take one from the count of "b" and bring that of "a" to 2.
  b.setSubItem(sub::Name, "a");
  check("a rename to a name in use");
  b.setSubItems(bare.subItems());
  check("a whole copy");
  a.setSubItem(sub::Memory, "7");
  check("a write of another sub-item");
  a.setSubItems({});
  check("every sub-item dropped");
  list.remove(b);
  check("a removal");
  // For a moment two rows bear the same name; once the source is removed the count must be 1, not
  // 0.
  sim.CopyItem(a, bare);
  list.remove(bare);
  check("a copy, then the source removed");
}

// ---- Row operations ------------------------------------------------------------

TEST(CopyItem, TakesTheSortedPlaceAndEverySubItemIncludingEmptyOnes) {
  for (const Edition* e : test::kEditions) {
    SCOPED_TRACE(test::editionName(*e));
    Simulation sim(*e);
    makeRow(sim, sim.away, {"W1", 5, 100, {"DISK0"}});
    makeRow(sim, sim.away, {"W2", 5, 100, {"PRINT"}});
    makeRow(sim, sim.away, {"W3", 4, 100});
    ProcessRow& source = makeRow(sim, sim.available, {"S", 5, 100, {"TAPE1", "PLTTR"}});
    const std::vector<std::string> before = source.subItems();
    ASSERT_EQ(before.size(), static_cast<std::size_t>(e->subItemCount));

    // The target is added empty at the end, index 3. The copied caption then takes it ahead of W3
    // but behind W1 and W2, which share its priority and memory and arrived earlier.
    ProcessRow& target = sim.away.add();
    sim.CopyItem(target, source);
    // Behind the rows of the same key (edition 1: the same priority), ahead of a lower one.
    EXPECT_EQ(names(sim.away), (std::vector<std::string>{"W1", "W2", "S", "W3"}));
    EXPECT_EQ(target.caption(), source.caption());
    EXPECT_EQ(target.subItems(), before);
    EXPECT_EQ(target.subItemCount(), source.subItemCount());
    EXPECT_EQ(target.subItem(sub::File3), "");  // an empty text copied as such
    EXPECT_EQ(source.subItems(), before);       // the source is unchanged
    EXPECT_EQ(source.list(), &sim.available);
  }
}

TEST(CopyItem, ReplacesALongerSubItemListByTheSourcesCount) {
  Simulation sim(kEdition2);
  ProcessRow& source = makeRow(sim, sim.available, {"S", 1, 2});
  ProcessRow& target = makeRow(sim, sim.away, {"T", 9, 9});
  // A row of edition 2 has nine sub-items, so two more make eleven. The copy must shorten the
  // target to nine and not just overwrite the first nine texts.
  target.appendSubItem("extra");
  target.appendSubItem();
  ASSERT_EQ(target.subItemCount(), 11u);
  sim.CopyItem(target, source);
  EXPECT_EQ(target.subItems(), source.subItems());
  EXPECT_EQ(target.subItemCount(), 9u);
  EXPECT_EQ(target.caption(), source.caption());
}

// Priority and memory of two rows, and whether the second outranks the first. In {4, 10, 5, 1000}
// the 5 beats the 4, so the much larger memory of b does not matter.
struct CompareCase {
  int pa, ma, pb, mb;
  bool bOutranksA;
};

TEST(CompareItem, HigherPriorityOrEqualPriorityAndLessMemory) {
  const CompareCase cases[] = {
      {5, 100, 5, 100, false},
      {5, 100, 5, 50, true},
      {5, 50, 5, 100, false},
      {4, 10, 5, 1000, true},
      {5, 1000, 4, 10, false},
      {255, 32767, 0, 0, false},
      // Signed numbers, as editions 1 and 2 allow.
      {-1, 0, 0, 0, true},
      {0, 0, -1, 0, false},
      {-5, 512, -4, 512, true},
      {0, -5, 0, -10, true},
      {0, -10, 0, -5, false},
      {0, 1, 0, -1, true},
  };
  Simulation sim(kEdition2);
  for (const auto& c : cases) {
    ProcessRow& a = makeRow(sim, sim.away, {"a", c.pa, c.ma});
    ProcessRow& b = makeRow(sim, sim.away, {"b", c.pb, c.mb});
    EXPECT_EQ(sim.CompareItem(a, b), c.bOutranksA)
        << c.pa << "/" << c.ma << " vs " << c.pb << "/" << c.mb;
    // Removing both rows gives the next case an empty list.
    sim.away.remove(a);
    sim.away.remove(b);
  }
}

TEST(CompareItem, WithinTheBoundsAgreesWithTheKeyOrder) {
  Simulation sim(kEdition4);
  // The ends of each range and their neighbours, with 255 and 256 on both sides of a byte
  // boundary, where a key written as text could go wrong. All pairs together make 625 comparisons.
  const int priorities[] = {0, 1, 128, 254, 255};
  const int memories[] = {0, 1, 255, 256, 32767};
  for (int pa : priorities)
    for (int ma : memories)
      for (int pb : priorities)
        for (int mb : memories) {
          ProcessRow& a = makeRow(sim, sim.away, {"a", pa, ma});
          ProcessRow& b = makeRow(sim, sim.away, {"b", pb, mb});
          // A smaller caption stands further ahead in the list, so b outranks a exactly when its
          // caption is less. For two equal rows both sides are false.
          EXPECT_EQ(sim.CompareItem(a, b), b.caption() < a.caption())
              << pa << "/" << ma << " vs " << pb << "/" << mb;
          sim.away.remove(a);
          sim.away.remove(b);
        }
}

struct InOutCase {
  const char* what;
  int io;
  bool viaInOut;  // InOut, else DelDevInOut alone
  const char* ioAfter;
  bool devicesKept;
};

TEST(InOut, CountsDownAndReleasesTheDevicesAtZero) {
  const InOutCase cases[] = {
      {"InOut on 3", 3, true, "2", true},         {"InOut on 1", 1, true, "0", false},
      {"InOut on 0", 0, true, "0", false},        {"DelDevInOut on 2", 2, false, "2", true},
      {"DelDevInOut on 0", 0, false, "0", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Simulation sim(kEdition4);
    // Rows of priority 9 and 1 stand on either side of P with its 5, so any change of place would
    // show in the names at the end.
    makeRow(sim, sim.available, {"before", 9, 0});
    ProcessRow& row = makeRow(sim, sim.available, {"P", 5, 100, {"DISK0", "PRINT", "TAPE1"}, c.io});
    makeRow(sim, sim.available, {"after", 1, 0});
    const std::string caption = row.caption();
    const std::vector<std::string> before = row.subItems();
    // Makes sure that the row has a file name to begin with; otherwise finding it empty after the
    // release would prove nothing.
    ASSERT_EQ(row.subItem(sub::File1), "P.0");

    if (c.viaInOut)
      sim.InOut(row);
    else
      sim.DelDevInOut(row);

    EXPECT_EQ(row.subItem(sub::InOut), c.ioAfter);
    if (c.devicesKept) {
      for (std::size_t i = sub::Device1; i <= sub::File3; ++i) EXPECT_EQ(row.subItem(i), before[i]);
    } else {
      for (int k = 0; k < 3; ++k) {
        // A released device becomes a single space, while its file name becomes empty. The
        // sub-items themselves stay, so the count is still ten.
        EXPECT_EQ(row.subItem(sub::device(k)), " ");
        EXPECT_EQ(row.subItem(sub::file(k)), "");
      }
    }
    // Name, priority and memory, the caption and the place stay.
    for (std::size_t i = sub::Name; i <= sub::Memory; ++i) EXPECT_EQ(row.subItem(i), before[i]);
    EXPECT_EQ(row.caption(), caption);
    EXPECT_EQ(row.subItemCount(), 10u);
    EXPECT_EQ(names(sim.available), (std::vector<std::string>{"before", "P", "after"}));
  }
}

TEST(InOut, RepeatedOperationsStopAtZero) {
  Simulation sim(kEdition4);
  ProcessRow& row = makeRow(sim, sim.run, {"P", 5, 100, {"PLTTR"}, 2});
  Recorder rec;
  sim.run.addObserver(&rec);
  sim.InOut(row);
  // Going from 2 to 1 alters just the count text, hence one change. The next call reaches 0 and
  // releases the plotter, and the two after it must leave the count at 0.
  EXPECT_EQ(rec.events, std::vector<std::string>{"change 0"});
  sim.InOut(row);
  sim.InOut(row);
  sim.InOut(row);
  EXPECT_EQ(row.subItem(sub::InOut), "0");
  EXPECT_EQ(row.subItem(sub::Device1), " ");
  rec.events.clear();
  sim.DelDevInOut(row);  // nothing left to release: no change reported
  EXPECT_TRUE(rec.events.empty());
  sim.run.removeObserver(&rec);
}

}  // namespace
}  // namespace procsim
