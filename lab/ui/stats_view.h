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

namespace procsim::lab {
struct StatsTable;
}

namespace procsim::lab::ui {

class StatsView : public QWidget {
  Q_OBJECT
 public:
  explicit StatsView(QWidget* parent = nullptr);

  void showTable(const StatsTable& table);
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

// The members of a statistics row, in their order.
extern const char* const kStatsColumns[13];

}  // namespace procsim::lab::ui
