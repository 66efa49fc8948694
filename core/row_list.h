// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One of the three process lists: rows kept sorted by caption, compared byte by
// byte, stably. A list sorts itself exactly when a row's caption is set to a
// different text; rows are addressed by position. Observers hear of every
// insertion, removal, move and change with its index, so that a view can keep a
// selection on its row while other rows move.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
  ProcessRow* item(std::size_t i) const { return i < rows_.size() ? rows_[i].row.get() : nullptr; }
  // The summary of the row at position i < count().
  const RowSummary& summary(std::size_t i) const { return rows_[i].summary; }
  std::optional<std::size_t> indexOf(const ProcessRow& row) const;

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

  std::string name_;
  struct Entry {
    std::shared_ptr<ProcessRow> row;
    RowSummary summary;
  };
  std::vector<Entry> rows_;
  RowRef selected_;
  ObserverList<RowListObserver> observers_;
};

}  // namespace procsim
