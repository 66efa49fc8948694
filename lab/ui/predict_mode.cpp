// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/ui/predict_mode.h"

#include <QAction>
#include <QDockWidget>
#include <QEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScopedValueRollback>
#include <QStatusBar>
#include <QToolBar>

#include "lab/engine/session.h"
#include "lab/ui/lab_window.h"
#include "lab/ui/predict_view.h"
#include "lab/ui/steps_view.h"

namespace procsim::lab::ui {

PredictMode::PredictMode(LabWindow& window) : QObject(&window), window_(window) {
  action_ = new QAction(tr("&Predict the Next Step"), &window);
  action_->setObjectName(QStringLiteral("predictMode"));
  action_->setCheckable(true);
  action_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
  action_->setToolTip(
      tr("Predict the next step: hide what follows, give the lists, check (Ctrl+P)"));
  // The action's checked state is the mode itself; on() reads it and no second flag is kept.
  connect(action_, &QAction::toggled, this, &PredictMode::setOn);

  view_ = new PredictView;
  view_->setAccessibleName(tr("Predict the lists after the next step"));
  dock_ = new QDockWidget(tr("Predict"), &window);
  dock_->setObjectName(QStringLiteral("predictDock"));
  dock_->setAccessibleName(tr("Predict"));
  // Open exactly while the mode is: the action, not the dock's button, ends it.
  dock_->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
  dock_->setWidget(view_);
  // Put beside Why only when first opened: a pane laid into the dock area,
  // even hidden, would take its share of the restored layout's width.
  dock_->hide();
  connect(view_, &PredictView::positionWanted, this, [this](std::size_t position) {
    // With stepping_ set, refuses() lets this move forward through; the guard restores the old
    // value when the handler ends.
    const QScopedValueRollback guard(stepping_, true);
    window_.seekTo(position);
  });
  // The window keeps its layout when it closes: the panes the mode hid are
  // opened again before that.
  window.installEventFilter(this);
}

// Either argument may be null, and that place is then skipped.
void PredictMode::addTo(QMenu* menu, QToolBar* bar) {
  if (menu) {
    menu->addSeparator();
    menu->addAction(action_);
  }
  if (bar) {
    bar->addSeparator();
    bar->addAction(action_);
    if (QWidget* button = bar->widgetForAction(action_))
      button->setAccessibleName(tr("Predict the next step"));
  }
}

bool PredictMode::on() const { return action_->isChecked(); }

// A direct call only flips the action, whose signal calls back with the state already matching,
// and that second call does the work.
void PredictMode::setOn(bool on) {
  if (action_->isChecked() != on) {
    action_->setChecked(on);  // toggled() comes back here
    return;
  }
  // A non-empty hidden_ means the panes are already put away; recording them again would note them
  // as closed and lose which to reopen.
  if (on && hidden_.empty()) {
    for (const char* name : {"statsDock", "compareDock"})
      if (QDockWidget* d = window_.dock(QLatin1String(name))) {
        // Noted before hide(), which would change the answer.
        hidden_.push_back({d, !d->isHidden()});
        d->hide();
        // Keeps the pane from being reopened through its menu entry while the mode is on.
        d->toggleViewAction()->setEnabled(false);
      }
    // True only until the dock is first added; later it reappears where the user left it.
    if (window_.dockWidgetArea(dock_) == Qt::NoDockWidgetArea) {
      window_.addDockWidget(Qt::RightDockWidgetArea, dock_);
      if (QDockWidget* why = window_.dock(QStringLiteral("whyDock")))
        window_.tabifyDockWidget(why, dock_);
    }
    dock_->show();
    dock_->raise();
    view_->runBox()->setFocus();
  } else if (!on) {
    view_->stop();
    for (const Hidden& h : hidden_) {
      h.dock->toggleViewAction()->setEnabled(true);
      if (h.wasOpen) h.dock->show();
    }
    hidden_.clear();
    dock_->hide();
  }
  // Runs after the switch in both directions, so the steps are hidden or shown again at once.
  positionChanged();
}

void PredictMode::positionChanged() {
  const Session& s = window_.session();
  // At position 4 hiding starts at 5.
  window_.stepsView()->stepsModel().setHiddenFrom(on() ? s.current() + 1 : StepsModel::kNoneHidden);
  if (on()) view_->showSession(s);
}

bool PredictMode::refuses(std::size_t position) {
  // Only moves forward are refused: at position 4, going to 5 is stopped while 4 and 3 pass.
  if (!on() || stepping_ || position <= window_.session().current()) return false;
  window_.statusBar()->showMessage(tr("Predict is on: check your prediction to see the next step."),
                                   5000);
  return true;
}

bool PredictMode::eventFilter(QObject* watched, QEvent* event) {
  // The event is passed on, so the window still handles its own closing, with the panes already
  // back.
  if (watched == &window_ && event->type() == QEvent::Close) setOn(false);
  return QObject::eventFilter(watched, event);
}

}  // namespace procsim::lab::ui
