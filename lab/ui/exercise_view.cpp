// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/ui/exercise_view.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "exercise/exercise.h"
#include "exercise/generator.h"
#include "exercise/grader.h"
#include "exercise/set_json.h"
#include "exercise/typed_answer.h"
#include "lab/ui/text.h"

namespace procsim::lab::ui {

using exercise::Exercise;
using exercise::Grade;
using exercise::Json;
using exercise::Kind;
using exercise::Question;

namespace {

// Builds the exercise pane and carries one exercise from a set file or the session's script to a
// graded outcome. openSet() and askAbout() each obtain a set and hand it to showSet(), which
// resets the state; chooseExercise() then makes one exercise current and showQuestions() builds
// its input widgets. check() reads those widgets back through answers_, whose entries run parallel
// to the current exercise's questions, grades them and writes the result. The session itself is
// reached only through signals.
QLineEdit* box(const QString& accessibleName, const QString& placeholder) {
  auto* e = new QLineEdit;
  e->setAccessibleName(accessibleName);
  e->setPlaceholderText(placeholder);
  return e;
}

// Four significant digits with no trailing zeros: a score of 2/3 reads 0.6667 and a full one reads
// 1.
QString scoreText(double score) { return QString::number(score, 'g', 4); }

}  // namespace

ExerciseView::ExerciseView(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  heading_ = new QLabel(tr("Open an exercise set (File > Open Exercise Set) made by "
                           "procsim-exercise."),
                        this);
  heading_->setWordWrap(true);
  layout->addWidget(heading_);
  exercises_ = new QComboBox(this);
  exercises_->setObjectName(QStringLiteral("exerciseBox"));
  exercises_->setAccessibleName(tr("Exercise"));
  exercises_->setEnabled(false);
  // activated fires only for a choice by the user, so the clear(), addItem() and setCurrentIndex()
  // calls made in this class do not come back into chooseExercise().
  connect(exercises_, &QComboBox::activated, this, &ExerciseView::chooseExercise);
  layout->addWidget(exercises_);
  ask_ = new QPushButton(tr("Ask about this lesson"), this);
  ask_->setObjectName(QStringLiteral("askButton"));
  ask_->setAccessibleName(tr("Questions about the script in the session"));
  connect(ask_, &QPushButton::clicked, this, &ExerciseView::lessonAsked);
  layout->addWidget(ask_, 0, Qt::AlignLeft);

  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setAccessibleName(tr("The questions and the answer boxes"));
  questions_ = new QWidget;
  form_ = new QFormLayout(questions_);
  form_->setRowWrapPolicy(QFormLayout::WrapAllRows);
  scroll->setWidget(questions_);
  layout->addWidget(scroll, 2);

  check_ = new QPushButton(tr("Check"), this);
  check_->setObjectName(QStringLiteral("checkButton"));
  check_->setAccessibleName(tr("Grade the answers and go to the asked line"));
  check_->setEnabled(false);
  connect(check_, &QPushButton::clicked, this, &ExerciseView::check);
  layout->addWidget(check_, 0, Qt::AlignLeft);

  outcome_ = new QPlainTextEdit(this);
  outcome_->setObjectName(QStringLiteral("exerciseOutcome"));
  outcome_->setAccessibleName(tr("Scores and the reasons of the mistakes"));
  outcome_->setReadOnly(true);
  layout->addWidget(outcome_, 1);
}

ExerciseView::~ExerciseView() = default;

// Each step that can fail returns before showSet(), so set_ and the widgets are untouched until
// the whole file has been read and converted.
bool ExerciseView::openSet(const QString& path, QString& error) {
  QFile file(path);
  const QString name = QFileInfo(path).fileName();
  if (!file.open(QIODevice::ReadOnly)) {
    error = tr("%1: %2").arg(name, file.errorString());
    return false;
  }
  const QByteArray bytes = file.readAll();
  const Json json =
      Json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
  if (json.is_discarded()) {
    error = tr("%1: not JSON").arg(name);
    return false;
  }
  auto read = exercise::setFromJson(json);
  if (auto* problem = std::get_if<std::string>(&read)) {
    error = tr("%1: %2").arg(name, qstr(*problem));
    return false;
  }
  auto set = std::get<exercise::ExerciseSet>(std::move(read));
  const QString heading = tr("%1: %2").arg(
      name, counted(static_cast<long long>(set.exercises.size()), "exercise", "exercises"));
  showSet(std::move(set), heading);
  if (!set_->exercises.empty()) chooseExercise(0);
  return true;
}

// Takes ownership of the set and leaves no exercise current, so a caller must follow with
// chooseExercise() to show questions. Until then check() returns at once because current_ is -1.
void ExerciseView::showSet(exercise::ExerciseSet set, const QString& heading) {
  set_ = std::make_unique<exercise::ExerciseSet>(std::move(set));
  heading_->setText(heading);
  exercises_->clear();
  for (const Exercise& ex : set_->exercises) exercises_->addItem(qstr(ex.id));
  exercises_->setEnabled(!set_->exercises.empty());
  current_ = -1;
  fromSession_ = false;
}

bool ExerciseView::askAbout(const std::string& script, int edition) {
  // On failure only the outcome text changes; the set and the questions in view stay.
  auto set = exercise::askAbout({exercise::Topic::Mixed, {edition}, 1, 1}, script);
  if (!set) {
    outcome_->setPlainText(
        tr("No line of this script has all the questions of a mixed exercise: they need a "
           "process in the away list, one admitted, and enough events for four reasons to "
           "choose from."));
    return false;
  }
  // showSet() clears fromSession_, so the flag is set after it, and before chooseExercise(), which
  // reads it to decide whether to emit lessonWanted.
  showSet(std::move(*set), tr("Questions about the script in the session"));
  // The session already holds the script: the questions only.
  fromSession_ = true;
  chooseExercise(0);
  return true;
}

void ExerciseView::chooseExercise(int index) {
  if (!set_ || index < 0 || index >= static_cast<int>(set_->exercises.size())) return;
  current_ = index;
  exercises_->setCurrentIndex(index);
  showQuestions();
  outcome_->clear();
  if (!fromSession_)
    emit lessonWanted(qstr(set_->exercises[static_cast<std::size_t>(index)].script),
                      set_->editions.front());
}

void ExerciseView::showQuestions() {
  while (form_->rowCount() > 0) form_->removeRow(0);
  // removeRow() has deleted the old rows and the inputs within them, so the pointers kept here are
  // dangling and must go before new ones are added.
  answers_.clear();
  const Exercise& ex = set_->exercises[static_cast<std::size_t>(current_)];
  for (const Question& q : ex.questions) {
    auto* text = new QLabel(qstr(q.id + ". " + q.text));
    text->setWordWrap(true);
    std::vector<QWidget*> widgets;
    auto* row = new QWidget;
    auto* rowLayout = new QVBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    // check() relies on the number and type of the widgets made here when it casts them: three
    // line edits for Lists, one combo box for Reason, one line edit for the other kinds.
    switch (q.kind) {
      case Kind::Lists:
        widgets = {box(tr("Run"), tr("Run: a name, or -")),
                   box(tr("Available"), tr("Available: names in list order, by commas")),
                   box(tr("Away"), tr("Away: names, by commas"))};
        break;
      case Kind::Reason: {
        auto* choices = new QComboBox;
        choices->setAccessibleName(tr("Reason"));
        // This entry takes index 0, so choice k of the question, counted from 0, sits at index k +
        // 1; check() subtracts the one again.
        choices->addItem(tr("(no answer)"));
        for (const Json& c : q.answer["choices"]) choices->addItem(qstr(c.get<std::string>()));
        widgets = {choices};
        break;
      }
      case Kind::Waits: widgets = {box(tr("Waits"), tr("A: DISK0, PRINT; B: -"))}; break;
      case Kind::Map: widgets = {box(tr("Device map"), tr("six characters, as 100001"))}; break;
      case Kind::Stat: widgets = {box(tr("Number"), tr("a number"))}; break;
      case Kind::Divergence: widgets = {box(tr("Line"), tr("a line number"))}; break;
    }
    // Adding them to the layout makes row their parent, so answers_ holds plain pointers that own
    // nothing.
    for (QWidget* w : widgets) rowLayout->addWidget(w);
    form_->addRow(text, row);
    answers_.push_back(std::move(widgets));
  }
  check_->setEnabled(!ex.questions.empty());
}

void ExerciseView::check() {
  if (!set_ || current_ < 0) return;
  const Exercise& ex = set_->exercises[static_cast<std::size_t>(current_)];
  const auto text = [](QWidget* w) { return u8(static_cast<QLineEdit*>(w)->text()); };
  std::vector<Grade> grades;
  std::uint64_t line = 0;
  for (std::size_t i = 0; i < ex.questions.size(); ++i) {
    const Question& q = ex.questions[i];
    const auto& w = answers_[i];
    std::optional<Json> answer;
    if (q.kind == Kind::Lists) {
      answer = exercise::typedLists({text(w[0]), text(w[1]), text(w[2])});
    } else if (q.kind == Kind::Reason) {
      // With the second choice picked the index is 2 and the answer given to the grader is 1;
      // index 0 leaves the answer empty.
      const int chosen = static_cast<QComboBox*>(w[0])->currentIndex();
      if (chosen > 0) answer = Json(chosen - 1);
    } else {
      answer = exercise::typedAnswer(q.kind, text(w[0]));
    }
    // A typed answer that does not fit its question counts as none.
    if (answer) {
      // Wraps the one answer as an object keyed by exercise id and then question id, and lets
      // answersProblem() judge it alone, so that one bad answer does not drop the others.
      Json one = Json::object();
      one[ex.id][q.id] = *answer;
      if (!exercise::answersProblem(*set_, one).empty()) answer.reset();
    }
    // Unanswered questions are passed on too, as a null pointer, so grades gets one entry per
    // question.
    grades.push_back(exercise::gradeQuestion(*set_, ex, q, answer ? &*answer : nullptr));
    if (q.kind != Kind::Divergence) line = std::max(line, q.afterLine);
  }
  QString out;
  for (std::size_t i = 0; i < grades.size(); ++i) {
    const Grade& g = grades[i];
    out += tr("%1: %2 of 1%3\n")
               .arg(qstr(g.question), scoreText(g.score),
                    !g.answered ? tr(" (not answered)")
                    : g.right   ? tr(", right")
                                : QString());
    for (const std::string& s : g.explanation) out += QStringLiteral("  ") + qstr(s) + '\n';
  }
  const exercise::Totals t = exercise::totalsOf(grades);
  out += tr("Total: %1 of %2, %3 answered.\n").arg(scoreText(t.total)).arg(t.max).arg(t.answered);
  outcome_->setPlainText(out);
  if (line > 0) emit lineWanted(line);
}

}  // namespace procsim::lab::ui
