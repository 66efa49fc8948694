// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Exercise: an exercise set opened in the workbench. The student chooses an
// exercise (its script becomes the session), types a prediction for each
// question, and "Check" grades it with the exercises' own grader, shows the
// score and the reasons of every mistake, and asks the window to go to the
// asked line, where the lists show what happened.

#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QComboBox;
class QFormLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace procsim::exercise {
struct ExerciseSet;
}

namespace procsim::lab::ui {

class ExerciseView : public QWidget {
  Q_OBJECT
 public:
  explicit ExerciseView(QWidget* parent = nullptr);
  ~ExerciseView() override;

  // Reads a set (the master file of procsim-exercise); on failure `error`
  // names the file and what is wrong, and the view keeps what it had.
  bool openSet(const QString& path, QString& error);
  // The exercise in view (from 0): its script is asked for, its questions shown.
  void chooseExercise(int index);
  // Grades the typed answers and shows the outcome.
  void check();
  // Questions about a script already in the session (a lesson's): those of
  // the topic mixed after its last line where they can be asked. False, with
  // the reason in the outcome, when there is none.
  bool askAbout(const std::string& script, int edition);

  QComboBox* exerciseBox() const { return exercises_; }
  QPushButton* checkButton() const { return check_; }
  QPushButton* askButton() const { return ask_; }
  QPlainTextEdit* outcome() const { return outcome_; }
  // The answer widgets of the questions in view, in order: for a lists
  // question three line edits, for a reason a combo box, else one line edit.
  const std::vector<std::vector<QWidget*>>& answerWidgets() const { return answers_; }
  QSize sizeHint() const override { return {370, 400}; }

 signals:
  // The session should become this script, under this edition, at its start.
  void lessonWanted(const QString& script, int edition);
  // The session should go to the state after script line `line`.
  void lineWanted(std::uint64_t line);
  // "Ask about this lesson": the window answers with askAbout().
  void lessonAsked();

 private:
  void showQuestions();
  void showSet(exercise::ExerciseSet set, const QString& heading);

  std::unique_ptr<exercise::ExerciseSet> set_;
  int current_ = -1;
  bool fromSession_ = false;  // the set is about the session's own script
  QLabel* heading_ = nullptr;
  QComboBox* exercises_ = nullptr;
  QWidget* questions_ = nullptr;
  QFormLayout* form_ = nullptr;
  QPushButton* check_ = nullptr;
  QPushButton* ask_ = nullptr;
  QPlainTextEdit* outcome_ = nullptr;
  std::vector<std::vector<QWidget*>> answers_;
};

}  // namespace procsim::lab::ui
