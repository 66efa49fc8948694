// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/ui/predict_view.h"

#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QThread>
#include <QVBoxLayout>
#include <optional>
#include <string>

#include "exercise/prediction.h"
#include "exercise/typed_answer.h"
#include "lab/engine/session.h"
#include "lab/ui/text.h"

namespace procsim::lab::ui {

namespace {

// Makes one of the three answer boxes. The parent given here owns it, so the view needs no delete;
// the object name is only for finding the box, while the accessible name is what a screen reader
// says.
QLineEdit* box(QWidget* parent, const QString& name, const QString& accessibleName,
               const QString& placeholder) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setAccessibleName(accessibleName);
  e->setPlaceholderText(placeholder);
  return e;
}

// {"A", "B"} becomes "A, B", and an empty list becomes the word "empty", so a line of the result
// never ends in nothing. A free function has no tr of its own, hence PredictView's.
QString namesText(const std::vector<std::string>& names) {
  if (names.empty()) return PredictView::tr("empty");
  QStringList out;
  for (const std::string& n : names) out << qstr(n);
  return out.join(QStringLiteral(", "));
}

// Every name in the lists of the step on show, in the lists' order.
QString presentNames(const Session& s) {
  // With exceptions turned off, text that does not parse gives a discarded value instead of a
  // throw, and the pane then treats the lists as having no names.
  const exercise::Json state = exercise::Json::parse(s.stateJson(), nullptr, false);
  // A row counts only if it is an array whose second element is a string: that element is the
  // name. Rows of another shape are passed over.
  QStringList names;
  if (!state.is_discarded())
    for (const char* list : {"run", "available", "away"})
      if (state.contains(list))
        for (const exercise::Json& row : state[list])
          if (row.is_array() && row.size() > 1 && row[1].is_string())
            names << qstr(row[1].get<std::string>());
  return names.join(QStringLiteral(", "));
}

}  // namespace

// A check on its way: what was asked, and (from the thread) the grade.
struct PredictView::Pending {
  // The step being predicted, one past the session's current step when the check began.
  std::size_t position = 0;
  // Compared by address in stillAsked, and read by the thread.
  const Edition* edition = nullptr;
  // A copy, so that the thread never touches the session and a later change of the script can be
  // noticed.
  std::string script;
  exercise::Json answer;
  bool typing = false;  // whether a box had the focus: it gets it back
  // Written by the thread before it finishes and read only after that, so it needs no lock. Stays
  // empty when no question could be made for the line.
  std::optional<exercise::PredictionOutcome> outcome;
};

PredictView::PredictView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("predict"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  question_ = new QLabel(this);
  question_->setObjectName(QStringLiteral("predictQuestion"));
  question_->setWordWrap(true);
  // Plain text, because the question quotes a script line, which must not be taken for markup.
  question_->setTextFormat(Qt::PlainText);
  layout->addWidget(question_);
  present_ = new QLabel(this);
  present_->setWordWrap(true);
  present_->setTextFormat(Qt::PlainText);
  layout->addWidget(present_);

  auto* form = new QFormLayout;
  run_ = box(this, QStringLiteral("predictRun"), tr("Predicted process on the processor"),
             tr("a name, or -"));
  available_ =
      box(this, QStringLiteral("predictAvailable"), tr("Predicted available list, in order"),
          tr("names in list order, by commas (or -)"));
  away_ = box(this, QStringLiteral("predictAway"), tr("Predicted away list"),
              tr("names, by commas (or -)"));
  form->addRow(tr("&Runs:"), run_);
  form->addRow(tr("A&vailable:"), available_);
  form->addRow(tr("A&way:"), away_);
  layout->addLayout(form);

  check_ = new QPushButton(tr("Check and Step"), this);
  check_->setObjectName(QStringLiteral("predictCheck"));
  check_->setAccessibleName(tr("Grade the prediction and carry out the next step"));
  connect(check_, &QPushButton::clicked, this, &PredictView::check);
  for (QLineEdit* e : {run_, available_, away_})
    connect(e, &QLineEdit::returnPressed, this, &PredictView::check);
  layout->addWidget(check_, 0, Qt::AlignLeft);

  outcome_ = new QPlainTextEdit(this);
  outcome_->setObjectName(QStringLiteral("predictOutcome"));
  outcome_->setAccessibleName(tr("What the prediction got right and wrong, and why"));
  outcome_->setReadOnly(true);
  layout->addWidget(outcome_, 1);
}

PredictView::~PredictView() {
  // The threads share ownership of their Pending, so letting go of it here frees nothing they
  // still use. The wait must come before the base class deletes its children: destroying a QThread
  // that still runs ends the program.
  pending_.reset();
  for (QThread* t : findChildren<QThread*>(Qt::FindDirectChildrenOnly)) t->wait();
}

bool PredictView::busy() const {
  // Asks for the threads and not for pending_, because a dropped check leaves pending_ empty while
  // its thread works on.
  return !findChildren<QThread*>(Qt::FindDirectChildrenOnly).isEmpty();
}

void PredictView::setInputsEnabled(bool on) {
  for (QWidget* w : std::initializer_list<QWidget*>{run_, available_, away_, check_})
    w->setEnabled(on);
}

bool PredictView::stillAsked(const Pending& p) const {
  // The grade is for one question: position 4 stands only while the session is at step 3, in the
  // same edition and with the same script text. A change in any of the three makes it stale.
  return session_ && session_->current() + 1 == p.position && &session_->edition() == p.edition &&
         session_->text() == p.script;
}

void PredictView::stop() {
  // Without a check on its way nothing is touched, so the outcome of the last graded step stays
  // readable.
  if (!pending_) return;
  // This is the whole cancellation: the thread runs to its end, and finished then finds that its
  // check is no longer the pending one.
  pending_.reset();
  outcome_->clear();
  setInputsEnabled(session_ && session_->current() < session_->stepCount());
}

void PredictView::showSession(const Session& s) {
  // Set before stillAsked is called, since that reads session_.
  session_ = &s;
  if (pending_) {
    if (stillAsked(*pending_)) return;  // the question stands, its grade is coming
    stop();
  }
  // Steps count from 1 and the current one may be 0: with 5 steps, position 4 still has step 5 to
  // ask about, position 5 has none.
  const bool more = s.current() < s.stepCount();
  setInputsEnabled(more);
  if (!more) {
    question_->setText(s.stepCount() == 0 ? tr("The session has no steps: nothing to predict.")
                                          : tr("The session is at its end: nothing left to "
                                               "predict."));
    present_->clear();
    return;
  }
  const Step& next = s.step(s.current() + 1);
  question_->setText(tr("Next, line %1: %2\nAfter it, which process runs, and what stands in "
                        "the available and away lists?")
                         .arg(next.line)
                         .arg(qstr(next.text)));
  const QString names = presentNames(s);
  present_->setText(names.isEmpty() ? tr("The lists are empty now.")
                                    : tr("In the lists now: %1.").arg(names));
}

void PredictView::check() {
  // Allows one check at a time, and makes sure that the step read below exists.
  if (pending_ || !session_ || session_->current() >= session_->stepCount()) return;
  const std::size_t position = session_->current() + 1;
  auto answer = exercise::typedLists({u8(run_->text()), u8(available_->text()), u8(away_->text())});
  if (!answer) {
    outcome_->setPlainText(
        tr("Nothing to check yet: fill in the boxes (- for nobody or an empty list)."));
    return;
  }
  auto p = std::make_shared<Pending>();
  p->position = position;
  p->edition = &session_->edition();
  p->script = session_->text();
  p->answer = std::move(*answer);
  // Read before the boxes are disabled, since a disabled widget loses the focus. Any widget inside
  // the view counts, the button included.
  p->typing = isAncestorOf(QApplication::focusWidget());
  pending_ = p;
  setInputsEnabled(false);
  outcome_->setPlainText(
      tr("Checking the prediction for line %1…").arg(session_->step(position).line));
  // The thread gets the shared Pending and a line number by value, and neither the view nor the
  // session.
  QThread* worker = QThread::create([p, line = session_->step(position).line] {
    if (const auto q = exercise::predictionAfter(*p->edition, p->script, line))
      p->outcome = exercise::gradePrediction(*q, p->answer);
  });
  // As a child of the view the thread is found by busy and by the destructor.
  worker->setParent(this);
  // With the view as context the call arrives in the view's own thread, where widgets may be
  // touched. Both connections are made before start, so that even a very short check is not
  // missed.
  connect(worker, &QThread::finished, this, [this, p] { finished(p); });
  connect(worker, &QThread::finished, worker, &QObject::deleteLater);
  worker->start();
}

void PredictView::finished(const std::shared_ptr<Pending>& done) {
  if (done != pending_) return;  // dropped: the session moved on meanwhile
  pending_.reset();
  // The session can have changed without showSession being called. As pending_ is already empty,
  // the call below asks the new question instead of returning early.
  if (!stillAsked(*done)) {
    outcome_->clear();
    if (session_) showSession(*session_);
    return;
  }
  setInputsEnabled(true);
  // No grade: the boxes keep their text and are enabled again, and no step is asked for.
  if (!done->outcome) {
    outcome_->clear();
    return;
  }
  const Step& next = session_->step(done->position);
  const exercise::PredictionOutcome& o = *done->outcome;
  const auto verdict = [](bool right) { return right ? tr("right") : tr("wrong"); };
  // Four significant digits: a score of two thirds reads "0.6667 of 1".
  QString out = tr("Line %1 (%2): %3 of 1.\n")
                    .arg(next.line)
                    .arg(qstr(next.text))
                    .arg(QString::number(o.grade.score, 'g', 4));
  out +=
      tr("Runs: %1, %2.\n").arg(verdict(o.runRight), o.key.run ? qstr(*o.key.run) : tr("nobody"));
  out +=
      tr("Available: %1, %2.\n")
          .arg(verdict(o.availableRight),
               o.key.available.size() > 1 ? tr("%1 in this order").arg(namesText(o.key.available))
                                          : namesText(o.key.available));
  out += tr("Away: %1, %2.\n").arg(verdict(o.awayRight), namesText(o.key.away));
  for (const std::string& why : o.grade.explanation) out += QStringLiteral("  ") + qstr(why) + '\n';
  outcome_->setPlainText(out);
  for (QLineEdit* e : {run_, available_, away_}) e->clear();
  if (done->typing) run_->setFocus();
  // Comes last, because the receiver may move the session and so call showSession from inside this
  // emit. By then pending_ is empty and the boxes are clear; the outcome text stays, as
  // showSession leaves it alone when no check is pending. A wrong prediction asks for the step
  // too.
  emit positionWanted(done->position);
}

}  // namespace procsim::lab::ui
