// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Predict: before the next step is carried out, the student types the lists
// as they will stand after its line; "Check" grades them as an exercise's
// lists question, tells list by list what is right and the trace's reason
// for every misplaced process, and asks the window to carry the step out.
// Grading runs the script (under every edition, for a wrong answer), which
// takes long on a large lesson: it runs on a thread of its own, and the
// window goes on meanwhile.

#include <QWidget>
#include <cstddef>
#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QThread;

namespace procsim::lab {
class Session;
}

namespace procsim::lab::ui {

class PredictView : public QWidget {
  Q_OBJECT
 public:
  explicit PredictView(QWidget* parent = nullptr);
  // Waits for a check still running: it reads nothing of the view's.
  ~PredictView() override;

  // The position of `session` changed: the question is about the step after
  // it. The session must outlive the view or the next call.
  void showSession(const Session& session);
  // Grades the boxes and, when they hold an answer, asks for the next step
  // once the grade is in.
  void check();
  // Drops a check still running: its grade is neither shown nor acted on.
  void stop();
  // Whether a check runs whose grade will be shown.
  bool checking() const { return pending_ != nullptr; }
  // Whether a check's thread still runs (a dropped one included).
  bool busy() const;

  QLabel* question() const { return question_; }
  QLineEdit* runBox() const { return run_; }
  QLineEdit* availableBox() const { return available_; }
  QLineEdit* awayBox() const { return away_; }
  QPushButton* checkButton() const { return check_; }
  QPlainTextEdit* outcome() const { return outcome_; }
  QSize sizeHint() const override { return {370, 400}; }

 signals:
  // The session should go to `position` (the step just predicted).
  void positionWanted(std::size_t position);

 private:
  struct Pending;
  void finished(const std::shared_ptr<Pending>& done);
  bool stillAsked(const Pending& p) const;
  void setInputsEnabled(bool on);

  const Session* session_ = nullptr;
  QLabel* question_ = nullptr;
  QLabel* present_ = nullptr;
  QLineEdit* run_ = nullptr;
  QLineEdit* available_ = nullptr;
  QLineEdit* away_ = nullptr;
  QPushButton* check_ = nullptr;
  QPlainTextEdit* outcome_ = nullptr;
  std::shared_ptr<Pending> pending_;  // the check whose grade is awaited
};

}  // namespace procsim::lab::ui
