// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Predict mode of the window: while it is on, nothing after the current
// step is on show (the later steps' texts, the statistics, the comparison;
// the timeline draws nothing after its marker anyway) and the Predict pane
// asks for the lists after the next line.

#include <QObject>
#include <cstddef>
#include <vector>

class QAction;
class QDockWidget;
class QMenu;
class QToolBar;

namespace procsim::lab::ui {

class LabWindow;
class PredictView;

class PredictMode : public QObject {
  Q_OBJECT
 public:
  // Makes the action and the pane (hidden) in `window`.
  explicit PredictMode(LabWindow& window);

  // Puts the action in the menu and on the tool bar.
  void addTo(QMenu* menu, QToolBar* bar);
  QAction* action() const { return action_; }
  PredictView* view() const { return view_; }
  bool on() const;
  void setOn(bool on);
  // The window's position changed.
  void positionChanged();
  // Whether a move to `position` must wait: while the mode is on, only a
  // checked prediction carries the session past its current step. A refused
  // move says why in the status bar.
  bool refuses(std::size_t position);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  LabWindow& window_;
  QAction* action_ = nullptr;
  PredictView* view_ = nullptr;
  QDockWidget* dock_ = nullptr;
  // The panes that tell the future, and whether each was open before.
  struct Hidden {
    QDockWidget* dock;
    bool wasOpen;
  };
  std::vector<Hidden> hidden_;
  // True while the step just predicted is carried out.
  bool stepping_ = false;
};

}  // namespace procsim::lab::ui
