// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small helpers shared by the core tests: make a row the way "Ok" would, read a
// list as names, and fakes of the event-line writer.

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/device_table.h"
#include "core/edition.h"
#include "core/event_line.h"
#include "core/process_row.h"
#include "core/row_list.h"
#include "core/simulation.h"

namespace procsim::test {

inline constexpr std::array<const Edition*, 4> kEditions{&kEdition1, &kEdition2, &kEdition3,
                                                         &kEdition4};

// A process descriptor as the panel would hand it over.
struct Proc {
  std::string name;
  int priority = 0;
  int memory = 0;
  std::vector<std::string> devices = {};  // up to three device texts
  int io = -1;  // In\Out count where the edition has one; -1: 0 without devices, else 5
};

// Appends a row to `list` with the edition's number of empty sub-items, fills it
// and gives it its key, so that it takes its sorted place.
inline ProcessRow& makeRow(Simulation& sim, RowList& list, const Proc& p) {
  const Edition& e = sim.edition();
  ProcessRow& row = list.add();
  row.setSubItems(std::vector<std::string>(static_cast<std::size_t>(e.subItemCount)));
  row.setSubItem(sub::Name, p.name);
  row.setSubItem(sub::Priority, std::to_string(p.priority));
  row.setSubItem(sub::Memory, std::to_string(p.memory));
  for (int k = 0; k < 3; ++k) {
    const std::size_t slot = static_cast<std::size_t>(k);
    const std::string device = slot < p.devices.size()
                                   ? p.devices[slot]
                                   : std::string(DeviceTable::text(DeviceTable::kBlank));
    row.setSubItem(sub::device(k), device);
    const int index = DeviceTable::indexOf(device);
    row.setSubItem(sub::file(k),
                   DeviceTable::isStorage(index) ? p.name + "." + std::to_string(k) : "");
  }
  if (e.hasInOut) {
    const int io = p.io >= 0 ? p.io : (p.devices.empty() ? 0 : 5);
    row.setSubItem(sub::InOut, std::to_string(io));
  }
  row.setCaption(sim.RowKey(p.priority, p.memory));
  return row;
}

// The names (sub-item 0) of a list's rows, in order.
inline std::vector<std::string> names(const RowList& list) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < list.count(); ++i) out.push_back(list.item(i)->subItem(sub::Name));
  return out;
}

// All three lists in one line, for readable expectations.
inline std::string lists(const Simulation& sim) {
  const auto join = [](const RowList& list) {
    std::string s;
    for (const auto& n : names(list)) s += (s.empty() ? "" : " ") + n;
    return s;
  };
  return "run[" + join(sim.run) + "] available[" + join(sim.available) + "] away[" +
         join(sim.away) + "]";
}

// The first row named `name` in any list, or nullptr.
inline ProcessRow* find(const Simulation& sim, std::string_view name) {
  for (const RowList* list : {&sim.away, &sim.available, &sim.run})
    for (std::size_t i = 0; i < list->count(); ++i)
      if (list->item(i)->subItem(sub::Name) == name) return list->item(i);
  return nullptr;
}

inline std::string ioOf(const Simulation& sim, std::string_view name) {
  const ProcessRow* row = find(sim, name);
  return row ? row->subItem(sub::InOut) : std::string("<none>");
}

struct EventLine {
  std::string tag;
  std::string name;
  std::string caption;
  bool operator==(const EventLine&) const = default;
};

inline void PrintTo(const EventLine& l, std::ostream* os) {
  *os << "{" << l.tag << ", " << l.name << ", " << l.caption << "}";
}

// Records every event line handed on.
class RecordingWriter : public EventLineWriter {
 public:
  std::vector<EventLine> lines;
  void writeEvent(std::string_view tag, const ProcessRow& row) override {
    lines.push_back({std::string(tag), row.subItem(sub::Name), row.caption()});
  }
};

// Refuses every write, as a protocol file that cannot be written does.
class ThrowingWriter : public EventLineWriter {
 public:
  int calls = 0;
  void writeEvent(std::string_view, const ProcessRow&) override {
    ++calls;
    throw std::runtime_error("Unable to write to protocol.ini");
  }
};

// A view that knows the list only through notifications, as a list model would.
// Before every change it checks that the row it is told about is the one it
// holds at that index; after every change its rows must equal the list's.
struct Mirror : RowListObserver {
  explicit Mirror(const RowList& l) {
    for (std::size_t i = 0; i < l.count(); ++i) rows.push_back(l.item(i));
  }
  Mirror() = default;
  std::vector<const ProcessRow*> rows;
  int failures = 0;

  void rowInserted(const RowList& l, std::size_t i) override {
    if (i > rows.size()) return fail();
    rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(i), l.item(i));
    check(l);
  }
  void rowAboutToBeRemoved(const RowList& l, std::size_t i) override {
    if (i >= rows.size() || rows[i] != l.item(i)) fail();
  }
  void rowRemoved(const RowList& l, std::size_t i) override {
    if (i >= rows.size()) return fail();
    rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(i));
    check(l);
  }
  void rowAboutToBeMoved(const RowList& l, std::size_t from, std::size_t to) override {
    if (from >= rows.size() || to >= rows.size() || from == to || rows[from] != l.item(from))
      fail();
  }
  void rowMoved(const RowList& l, std::size_t from, std::size_t to) override {
    if (from >= rows.size() || to >= rows.size()) return fail();
    const ProcessRow* row = rows[from];
    rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(from));
    rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(to), row);
    check(l);
  }
  void rowChanged(const RowList& l, std::size_t i) override {
    if (i >= rows.size() || rows[i] != l.item(i)) fail();
  }

 private:
  void fail() { ++failures; }
  void check(const RowList& l) {
    if (rows.size() != l.count()) return fail();
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (rows[i] != l.item(i)) return fail();
  }
};

// One value per edition, indexed by the edition.
template <typename T>
struct PerEdition {
  std::array<T, 4> v;
  const T& operator[](const Edition& e) const { return v[static_cast<std::size_t>(e.number - 1)]; }
};

// A simulation with a recording writer, and rows made straight into its lists.
struct Scene {
  Simulation sim;
  RecordingWriter writer;
  explicit Scene(const Edition& e) : sim(e) { sim.setEventLineWriter(&writer); }
  ProcessRow& run(const Proc& p) { return makeRow(sim, sim.run, p); }
  ProcessRow& available(const Proc& p) { return makeRow(sim, sim.available, p); }
  ProcessRow& away(const Proc& p) { return makeRow(sim, sim.away, p); }
  std::string state() const { return lists(sim); }
};

// Readable test names for tables over editions.
inline std::string editionName(const Edition& e) { return "Edition" + std::to_string(e.number); }

}  // namespace procsim::test
