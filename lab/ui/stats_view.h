// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The statistics at the current step, as the `stats` line gives them: a
// sortable table of every process admitted so far, and the averages over
// the ended ones. The table reads the rows where they are kept, so that a
// step with a thousand processes costs a copy of their numbers, not a
// thousand rows of cells built anew.

#include <QAbstractTableModel>
#include <QWidget>
#include <cstdint>
#include <vector>

#include "lab/engine/stats_table.h"

class QLabel;
class QSortFilterProxyModel;
class QTableView;

namespace procsim::lab::ui {

// The rows of a StatsTable as a model: a number cell's display is its text,
// its sort value (StatsModel::kSortRole) the number, none before every number.
class StatsModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  static constexpr int kSortRole = Qt::UserRole + 2;
  static constexpr int kIdRole = Qt::UserRole + 1;
  using QAbstractTableModel::QAbstractTableModel;

  // Rows are added and removed at the end (processes only arrive); those
  // that changed are told.
  void setRows(std::vector<StatsRow> rows);
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  std::vector<StatsRow> rows_;
};

class StatsView : public QWidget {
  Q_OBJECT
 public:
  explicit StatsView(QWidget* parent = nullptr);

  void showTable(const StatsTable& table);
  QTableView* table() const { return view_; }
  StatsModel* model() const { return model_; }
  QLabel* averages() const { return averages_; }

 signals:
  void processChosen(std::uint64_t id);

 private:
  StatsModel* model_;
  QSortFilterProxyModel* proxy_;
  QTableView* view_;
  QLabel* averages_;
};

// The members of a statistics row, in their order.
extern const char* const kStatsColumns[13];

}  // namespace procsim::lab::ui
