// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Ends the event loop right after a window's first paint: what a start-up
// measurement waits for. Only the measuring programs use it.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>

class QuitAfterFirstPaint : public QObject {
 public:
  explicit QuitAfterFirstPaint(QWidget* window) : QObject(window) {
    window->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    // The paint runs now; the quit is queued behind it and behind the flush
    // of the painted frame to the screen.
    if (e->type() == QEvent::Paint && !seen_) {
      seen_ = true;
      QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                                Qt::QueuedConnection);
    }
    return false;
  }

 private:
  bool seen_ = false;
};
