// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Compare: the same script under a second edition, side by side with the
// session at the same step. Every step where the two part is listed, with
// Previous and Next (which can pass over the lines that one edition alone
// refuses); at a divergence the engine's sentence says how. Each side shows
// its lists, with the rows that differ from the other side's marked, and its
// step's changes with their reasons.

#include <QWidget>
#include <cstddef>
#include <memory>
#include <vector>

#include "lab/engine/compare.h"
#include "lab/ui/state_view.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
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
  QPushButton* nextButton() const { return next_; }
  QPushButton* previousButton() const { return previous_; }
  QCheckBox* skipRefusedBox() const { return skipRefused_; }
  QListWidget* divergenceList() const { return list_; }
  QListWidget* leftReasons() const { return leftWhy_; }
  QListWidget* rightReasons() const { return rightWhy_; }
  StateView* leftState() const { return left_; }
  StateView* rightState() const { return right_; }
  const Session* other() const { return other_.get(); }
  const std::vector<Divergence>& divergences() const { return divergences_; }

 signals:
  // Previous, Next or a click in the list: the position of that divergence.
  void positionRequested(std::size_t position);

 private:
  void rerun();
  void showSides();
  // The divergence after (or before) the session's position, none at the end.
  const Divergence* neighbour(bool forward) const;
  void updateButtons();

  // The comparison runs the session through its steps and puts it back.
  Session* session_ = nullptr;
  std::unique_ptr<Session> other_;
  std::vector<Divergence> divergences_;
  bool stale_ = true;
  bool active_ = false;
  QComboBox* edition_;
  QPushButton* previous_;
  QPushButton* next_;
  QCheckBox* skipRefused_;
  QLabel* count_;
  QLabel* sentence_;
  QListWidget* list_;
  QLabel* leftTitle_;
  QLabel* rightTitle_;
  StateView* left_;
  StateView* right_;
  QListWidget* leftWhy_;
  QListWidget* rightWhy_;
};

}  // namespace procsim::lab::ui
