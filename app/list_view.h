// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One of the three process lists as a report view. The logic's selection of
// the list is the truth: a click, a right click, the keyboard or a resting
// pointer selects through the logic, and the view mirrors the logic's
// selection into its selection model.

#include <QPersistentModelIndex>
#include <QTableView>
#include <QTimer>

#include "app/row_model.h"

namespace procsim::app {

class ProcessListView : public QTableView {
  Q_OBJECT
 public:
  static constexpr int kHoverDelayMs = 100;

  // The font comes before the model: a header measures its sections once.
  ProcessListView(RowModel& model, bool hoverSelect, const QFont& font, QWidget* parent);

  RowModel& rowModel() const { return model_; }
  // The row under the pointer (underlined), or -1.
  int hoveredRow() const { return hoveredRow_; }
  QTimer& hoverTimer() { return hoverTimer_; }

 signals:
  // The focus went to another control of the window (not to a popup menu
  // or another window).
  void focusLeft();
  // The user asked for the popup menu at a global position.
  void popupRequested(const QPoint& globalPos);

 protected:
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void leaveEvent(QEvent*) override;
  void keyPressEvent(QKeyEvent*) override;
  void focusOutEvent(QFocusEvent*) override;
  void contextMenuEvent(QContextMenuEvent*) override;
  bool viewportEvent(QEvent*) override;

 private:
  void mirrorSelection();
  void selectAt(const QPoint& viewportPos);
  void setHovered(int row);
  void hoverElapsed();

  RowModel& model_;
  bool hoverSelect_;
  int hoveredRow_ = -1;
  QPoint lastPointer_;
  QTimer hoverTimer_;
};

}  // namespace procsim::app
