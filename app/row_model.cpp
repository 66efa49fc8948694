// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/row_model.h"

namespace procsim::app {

// Serves a view straight from the row list and turns the list's before and after notices into Qt's
// begin and end calls. No row text is kept here: rowCount and data read the list whenever they are
// asked, so a begin call has to come while the list still has its old content, and the end call
// once it has the new. Only the column captions are stored, converted once on construction. The
// model observes the list from its constructor to its destructor, so the list must outlive it.
RowModel::RowModel(RowList& list, std::span<const ColumnSpec> columns, QObject* parent)
    : QAbstractTableModel(parent), list_(list) {
  for (const auto& c : columns)
    captions_ << QString::fromUtf8(c.caption.data(), static_cast<qsizetype>(c.caption.size()));
  list_.addObserver(this);
}

RowModel::~RowModel() { list_.removeObserver(this); }

ProcessRow* RowModel::rowAt(const QModelIndex& index) const {
  // An index of another model, a proxy for instance, may count its rows differently, so its row
  // number is not used here.
  if (!index.isValid() || index.model() != this) return nullptr;
  return list_.item(static_cast<std::size_t>(index.row()));
}

QModelIndex RowModel::indexOfRow(const ProcessRow* row) const {
  if (!row) return {};
  // A row that is not in this list gives an invalid index, just as null does.
  const auto i = list_.indexOf(*row);
  return i ? index(static_cast<int>(*i), 0) : QModelIndex();
}

int RowModel::rowCount(const QModelIndex& parent) const {
  // Under a valid parent the count is zero, since a table's cells have no children.
  return parent.isValid() ? 0 : static_cast<int>(list_.count());
}

int RowModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(captions_.size());
}

QVariant RowModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) return {};
  const ProcessRow* row = rowAt(index);
  if (!row) return {};
  // Column 0 is the caption (the key), column c the sub-item c - 1.
  const std::string& text = index.column() == 0
                                ? row->caption()
                                : row->subItem(static_cast<std::size_t>(index.column() - 1));
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QVariant RowModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
      section < captions_.size())
    return captions_.at(section);
  return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags RowModel::flags(const QModelIndex& index) const {
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void RowModel::rowAboutToBeInserted(const RowList&, std::size_t index) {
  beginInsertRows({}, static_cast<int>(index), static_cast<int>(index));
}

void RowModel::rowInserted(const RowList&, std::size_t) { endInsertRows(); }

void RowModel::rowAboutToBeRemoved(const RowList&, std::size_t index) {
  beginRemoveRows({}, static_cast<int>(index), static_cast<int>(index));
}

void RowModel::rowRemoved(const RowList&, std::size_t) { endRemoveRows(); }

void RowModel::rowAboutToBeMoved(const RowList&, std::size_t from, std::size_t to) {
  // The list gives the row's final index; Qt wants the place before which the
  // row goes, counted before the move: one further on when moving down.
  const int source = static_cast<int>(from);
  // With four rows, moving row 1 to final index 3 gives destination 4; moving row 3 to index 1
  // gives destination 1.
  const int destination = static_cast<int>(to > from ? to + 1 : to);
  // Qt refuses a move onto the row's own place or the one after it; there is
  // nothing to move then.
  moving_ = source != destination && source + 1 != destination &&
            beginMoveRows({}, source, source, {}, destination);
}

void RowModel::rowMoved(const RowList&, std::size_t, std::size_t) {
  // Qt requires each endMoveRows to follow a beginMoveRows that returned true; the flag carries
  // that answer over from the notice before the move.
  if (moving_) endMoveRows();
  moving_ = false;
}

void RowModel::rowChanged(const RowList&, std::size_t index) {
  const int r = static_cast<int>(index);
  // The notice names no column, so the whole row is reported as changed.
  emit dataChanged(this->index(r, 0), this->index(r, columnCount() - 1), {Qt::DisplayRole});
}

void RowModel::selectionChanged(const RowList&) { emit logicSelectionChanged(); }

}  // namespace procsim::app
