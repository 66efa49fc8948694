// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Compare: the same script under a second edition, side by side with the
// session at the same step, and the first step where the two part, with the
// engine's sentence saying how.

#include <QWidget>
#include <cstddef>
#include <memory>

#include "lab/ui/state_view.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace procsim::lab {
class Session;
}

namespace procsim::lab::ui {

class CompareView : public QWidget {
  Q_OBJECT
 public:
  explicit CompareView(QWidget* parent = nullptr);
  ~CompareView() override;

  // Whether the user can see the comparison (its tab is in front): only then
  // does it run, and it catches up when it becomes active.
  void setActive(bool active);
  bool active() const { return active_; }

  // The session's script or edition changed: run the other edition again
  // (at once while active, else when next active).
  void scriptChanged(Session& session);
  // The session moved: show the other edition at the same position.
  void positionChanged(Session& session);

  int otherEdition() const;
  void setOtherEdition(int number);
  QComboBox* editionBox() const { return edition_; }
  QLabel* sentence() const { return sentence_; }
  QPushButton* goButton() const { return go_; }
  StateView* leftState() const { return left_; }
  StateView* rightState() const { return right_; }
  const Session* other() const { return other_.get(); }

 signals:
  // "Go to it": the position of the first differing step.
  void positionRequested(std::size_t position);

 private:
  void rerun();

  // The comparison runs the session through its steps and puts it back.
  Session* session_ = nullptr;
  std::unique_ptr<Session> other_;
  bool stale_ = true;
  bool active_ = false;
  std::size_t differs_ = 0;  // position of the first differing step, 0 for none
  QComboBox* edition_;
  QLabel* sentence_;
  QPushButton* go_;
  QLabel* leftTitle_;
  QLabel* rightTitle_;
  StateView* left_;
  StateView* right_;
};

}  // namespace procsim::lab::ui
