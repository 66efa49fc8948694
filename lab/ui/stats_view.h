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

#include "trace/statistics.h"

class QLabel;
class QSortFilterProxyModel;
class QTableView;

namespace procsim::lab::ui {

// The processes' statistics as a model, a column per row of the column table: a number cell's
// display is its text, its sort value (StatsModel::kSortRole) the number, none before every number.
class StatsModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  static constexpr int kSortRole = Qt::UserRole + 2;
  static constexpr int kIdRole = Qt::UserRole + 1;
  using QAbstractTableModel::QAbstractTableModel;

  // Rows are added and removed at the end (processes only arrive); those
  // that changed are told.
  void setRows(std::vector<ProcessStatistics> rows);
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  std::vector<ProcessStatistics> rows_;
};

class StatsView : public QWidget {
  Q_OBJECT
 public:
  explicit StatsView(QWidget* parent = nullptr);

  void showTable(const StatisticsTable& table);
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

}  // namespace procsim::lab::ui
