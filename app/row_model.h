// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A Qt table model over one of the logic's row lists. It forwards the list's
// precise insert, remove, move and change notifications (never a reset), so
// that persistent indexes, and with them a view's selection, stay on their
// rows while other rows move and the clock ticks.

#include <QAbstractTableModel>
#include <QStringList>
#include <span>

#include "app/layout.h"
#include "core/row_list.h"

namespace procsim::app {

class RowModel : public QAbstractTableModel, private RowListObserver {
  Q_OBJECT
 public:
  RowModel(RowList& list, std::span<const ColumnSpec> columns, QObject* parent = nullptr);
  ~RowModel() override;

  RowList& list() const { return list_; }
  ProcessRow* rowAt(const QModelIndex& index) const;
  QModelIndex indexOfRow(const ProcessRow* row) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 signals:
  // The logic changed the list's selected row.
  void logicSelectionChanged();

 private:
  void rowAboutToBeInserted(const RowList&, std::size_t index) override;
  void rowInserted(const RowList&, std::size_t index) override;
  void rowAboutToBeRemoved(const RowList&, std::size_t index) override;
  void rowRemoved(const RowList&, std::size_t index) override;
  void rowAboutToBeMoved(const RowList&, std::size_t from, std::size_t to) override;
  void rowMoved(const RowList&, std::size_t from, std::size_t to) override;
  void rowChanged(const RowList&, std::size_t index) override;
  void selectionChanged(const RowList&) override;

  RowList& list_;
  QStringList captions_;
  bool moving_ = false;  // a move that Qt was told of (not a no-op)
};

}  // namespace procsim::app
