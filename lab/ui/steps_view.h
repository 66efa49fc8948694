// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The session as a list of steps: the start, then one row per script line
// that is a command, with its line number. Refused lines and lines that
// showed an error box are marked; the current step is the view's current row.

#include <QAbstractTableModel>
#include <QTableView>
#include <cstddef>

namespace procsim::lab {
class Session;
}

namespace procsim::lab::ui {

class StepsModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit StepsModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

  // Shows `session`'s steps; call again whenever they change.
  void reset(const Session* session);
  // Rows from `row` on (step `row` and later) show no text, for a student
  // predicting them; kNoneHidden shows every row.
  static constexpr std::size_t kNoneHidden = static_cast<std::size_t>(-1);
  void setHiddenFrom(std::size_t row);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  const Session* session_ = nullptr;
  std::size_t hiddenFrom_ = kNoneHidden;
};

class StepsView : public QTableView {
  Q_OBJECT
 public:
  explicit StepsView(QWidget* parent = nullptr);

  StepsModel& stepsModel() { return model_; }
  QSize sizeHint() const override { return {270, 400}; }
  // Makes `position` the current row without emitting positionChosen.
  void showPosition(std::size_t position);

 signals:
  // The user chose a position (0: the start) by a click or the keyboard.
  void positionChosen(std::size_t position);

 private:
  StepsModel model_;
  bool showing_ = false;
};

}  // namespace procsim::lab::ui
