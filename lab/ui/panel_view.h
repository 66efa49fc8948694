// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The descriptor panel and the window's commands, for acting on the session.
// It shows the panel as the logic holds it at the current step; what the user
// types or picks, and each command, comes out as the script commands that
// stand for it (actRequested), which the window appends at the current step. Field
// texts are sent when a field's editing ends (Enter, Tab or leaving it) or,
// still pending, just before "Ok".

#include <QWidget>
#include <array>
#include <vector>

#include "core/edition.h"
#include "script/script_line.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

namespace procsim {
class Form;
}

namespace procsim::lab::ui {

class PanelView : public QWidget {
  Q_OBJECT
 public:
  explicit PanelView(QWidget* parent = nullptr);

  void setEdition(const Edition& edition);
  void showState(const Form& form);

  // The commands that the texts typed but not yet sent stand for.
  std::vector<script::Command> pendingCommands() const;

  QLineEdit* nameEdit() const { return edits_[0]; }
  QLineEdit* priorityEdit() const { return edits_[1]; }
  QLineEdit* memoryEdit() const { return edits_[2]; }
  QLineEdit* fileEdit(int box) const { return edits_[3 + static_cast<std::size_t>(box)]; }
  QLineEdit* ioEdit() const { return edits_[6]; }
  QComboBox* deviceBox(int box) const { return devices_[static_cast<std::size_t>(box)]; }
  QPushButton* okButton() const { return ok_; }
  QPushButton* endProcButton() const { return endProc_; }
  QPushButton* runOsButton() const { return runOs_; }
  QPushButton* tickButton() const { return tick_; }
  QPushButton* protocolButton() const { return protocol_; }
  QLabel* editingNote() const { return editing_; }

 signals:
  void actRequested(const std::vector<script::Command>& commands);
  // "Protocol": the window asks for the name of the protocol kept in memory.
  void protocolRequested();

 private:
  void fieldDone(std::size_t field);
  void recordField(std::size_t field);
  script::Command commandOf(std::size_t field) const;

  const Edition* edition_ = &kEdition4;
  QScrollArea* fields_ = nullptr;
  QGroupBox* group_ = nullptr;
  // name, priority, memory, file 1 to 3, In\Out
  std::array<QLineEdit*, 7> edits_{};
  std::array<QLabel*, 7> labels_{};
  std::array<QString, 7> shown_;  // the logic's texts at the current step
  std::array<QComboBox*, 3> devices_{};
  std::array<QLabel*, 3> deviceLabels_{};
  QLabel* editing_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* endProc_ = nullptr;
  QPushButton* runOs_ = nullptr;
  QPushButton* tick_ = nullptr;
  QPushButton* protocol_ = nullptr;
};

}  // namespace procsim::lab::ui
