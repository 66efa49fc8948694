// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The statistics at the current step, as the `stats` line gives them: a
// sortable table of every process admitted so far, and the averages over
// the ended ones.

#include <QWidget>
#include <cstdint>

class QLabel;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTableView;

namespace procsim {
struct StatisticsTable;
}

namespace procsim::lab::ui {

class StatsView : public QWidget {
  Q_OBJECT
 public:
  explicit StatsView(QWidget* parent = nullptr);

  void showTable(const StatisticsTable& table);
  QTableView* table() const { return view_; }
  QStandardItemModel* model() const { return model_; }
  QLabel* averages() const { return averages_; }

 signals:
  void processChosen(std::uint64_t id);

 private:
  QStandardItemModel* model_;
  QSortFilterProxyModel* proxy_;
  QTableView* view_;
  QLabel* averages_;
};

}  // namespace procsim::lab::ui
