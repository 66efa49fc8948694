// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One of the three process lists: rows kept sorted by caption, compared byte by
// byte, stably. A list sorts itself exactly when a row's caption is set to a
// different text; rows are addressed by position. Observers hear of every
// insertion, removal, move and change with its index, so that a view can keep a
// selection on its row while other rows move.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "core/gap_vector.h"
#include "core/observer_list.h"
#include "core/process_row.h"

namespace procsim {

class RowList;

class RowListObserver {
 public:
  virtual ~RowListObserver() = default;
  virtual void rowAboutToBeInserted(const RowList&, std::size_t /*index*/) {}
  virtual void rowInserted(const RowList&, std::size_t /*index*/) {}
  virtual void rowAboutToBeRemoved(const RowList&, std::size_t /*index*/) {}
  virtual void rowRemoved(const RowList&, std::size_t /*index*/) {}
  // `to` is the row's index after the move.
  virtual void rowAboutToBeMoved(const RowList&, std::size_t /*from*/, std::size_t /*to*/) {}
  virtual void rowMoved(const RowList&, std::size_t /*from*/, std::size_t /*to*/) {}
  virtual void rowChanged(const RowList&, std::size_t /*index*/) {}
  virtual void selectionChanged(const RowList&) {}
};

class RowList {
 public:
  explicit RowList(std::string_view name) : name_(name) {}
  ~RowList();
  RowList(const RowList&) = delete;
  RowList& operator=(const RowList&) = delete;

  std::string_view name() const { return name_; }
  std::size_t count() const { return rows_.size(); }
  bool empty() const { return rows_.empty(); }
  // The row at position i, or nullptr at or beyond the end.
  ProcessRow* item(std::size_t i) const { return i < rows_.size() ? rows_[i].row : nullptr; }
  // The summary of the row at position i < count().
  const RowSummary& summary(std::size_t i) const { return rows_[i].summary; }
  std::optional<std::size_t> indexOf(const ProcessRow& row) const;
  // How many rows of the list have `name` as their name sub-item.
  std::size_t countNamed(const std::string& name) const;

  // The rows whose summary names `device` (0 to 5), in no particular order.
  const std::vector<ProcessRow*>& claimers(int device) const {
    return claimers_[static_cast<std::size_t>(device)];
  }
  // Whether the row at position i < count() is fresh: added, or its summary
  // changed, since a dispatcher pass last examined it; and how many are.
  bool fresh(std::size_t i) const { return rows_[i].fresh; }
  std::size_t freshCount() const { return freshCount_; }
  void setExamined(std::size_t i) {
    if (rows_[i].fresh) {
      rows_[i].fresh = false;
      --freshCount_;
    }
  }

  // Appends a row with an empty caption and no sub-items at the end (no sort).
  ProcessRow& add();
  // Removes the row from this list and destroys it.
  void remove(ProcessRow& row);

  // The list's selected row (at most one), or nullptr. Follows its row while
  // other rows move; reads as nullptr once the row is deleted.
  ProcessRow* selected() const { return selected_.get(); }
  void select(ProcessRow* row);  // nullptr clears; a row of another list is ignored
  void clearSelection() { select(nullptr); }

  void addObserver(RowListObserver* observer) { observers_.add(observer); }
  void removeObserver(RowListObserver* observer) { observers_.remove(observer); }

 private:
  friend class ProcessRow;
  void setCaption(ProcessRow& row, std::string text);
  // `derived`: a text that the row's summary follows has changed.
  void rowChanged(const ProcessRow& row, bool derived);
  std::size_t sortedPlace(std::size_t from, std::string_view caption) const;
  // A row of the list is about to change its name sub-item.
  void renaming(const std::string& from, const std::string& to);
  void countName(const std::string& name);
  void uncountName(const std::string& name);

  std::string name_;
  // A plain pair, so that the list moves its entries as one block of bytes;
  // the row owns itself while a list holds it (ProcessRow::self_).
  struct Entry {
    ProcessRow* row;
    RowSummary summary;
    bool fresh;
  };
  static_assert(std::is_trivially_copyable_v<Entry>);
  GapVector<Entry> rows_;
  // The rows' names with how many rows bear each, for a uniqueness check
  // that need not read every row.
  std::unordered_map<std::string, std::size_t> names_;
  std::array<std::vector<ProcessRow*>, 6> claimers_;
  std::size_t freshCount_ = 0;
  void claim(ProcessRow* row, unsigned devices);
  void unclaim(const ProcessRow* row, unsigned devices);
  RowRef selected_;
  ObserverList<RowListObserver> observers_;
};

}  // namespace procsim
